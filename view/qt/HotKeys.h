#pragma once

#include <QEvent>
#include <cstdint>

class QWidget;

namespace tovin {

// Sent to the hot-key window when a bound key is pressed with the Meta (Windows) modifier; the
// view looks the key up with rotation 0 and queues its command.
class HotKeyEvent : public QEvent {
 public:
  static QEvent::Type EventType();
  explicit HotKeyEvent(std::uint32_t key) : QEvent(EventType()), key_(key) {}
  std::uint32_t Key() const { return key_; }

 private:
  std::uint32_t key_;
};

// Every key of the binding table, with the Meta modifier, is an application shortcut of the
// hot-key window while that window is active. The frame moves the registration to the view when
// it becomes active and to none when it becomes inactive. A key that cannot be registered simply
// does not fire.
void SetHotKeyWindow(QWidget* window);
QWidget* HotKeyWindow();
void RegisterActionHotKeys(int action);
void UnregisterActionHotKeys(int action);

}  // namespace tovin
