#pragma once

#include <functional>

class QWidget;

namespace tovin {

// Routes ReportError to a modal message box captioned "Error" with the critical icon, owned by
// the window that owner() names (the main window once there is one) or by none. One box is shown
// at a time: errors reported while it is open (from its event loop) wait, and are then shown
// together in one box, the same message once.
void InstallMessageBoxErrorSink(std::function<QWidget*()> owner);

// While one lives, reported errors wait; when the last one goes they are shown together in one
// box. For a run of operations that may each fail the same way.
class ErrorBoxHold {
 public:
  ErrorBoxHold();
  ~ErrorBoxHold();
  ErrorBoxHold(const ErrorBoxHold&) = delete;
  ErrorBoxHold& operator=(const ErrorBoxHold&) = delete;
};

}  // namespace tovin
