#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <string>

namespace tovin {

// Paths handed over by later starts, opened only while no dialog is open: an error box for one
// of them must not open inside another dialog's event loop. Those that wait are opened together
// when the dialog has closed, and their errors are shown in one box.
class HandOverQueue : public QObject {
  Q_OBJECT

 public:
  explicit HandOverQueue(std::function<void(const std::u16string& path)> open,
                         QObject* parent = nullptr);

  void Offer(const std::u16string& path);

 private:
  void OnIdle();
  void Drain();

  std::function<void(const std::u16string&)> open_;
  std::deque<std::u16string> pending_;
  bool posted_ = false;
};

}  // namespace tovin
