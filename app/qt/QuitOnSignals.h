#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tovin {

// Turns SIGTERM, SIGHUP and SIGINT (logout, shutdown, kill, Ctrl+C) into the reader's own quit,
// run from the event loop, so that everything a quit saves is saved. The handlers only write to
// a pipe; a second signal before the loop has taken the first ends the process at once. While an
// object lives it owns the three signals.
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
