#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tovin {

// Turns SIGTERM and SIGHUP (logout, shutdown, kill) into the reader's own quit, run from the
// event loop, so that everything a quit saves is saved. The handlers only write to a pipe; while
// an object lives it owns both signals.
class QuitOnSignals : public QObject {
  Q_OBJECT

 public:
  explicit QuitOnSignals(std::function<void()> quit, QObject* parent = nullptr);
  ~QuitOnSignals() override;

 private:
  void OnSignal();

  std::function<void()> quit_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tovin
