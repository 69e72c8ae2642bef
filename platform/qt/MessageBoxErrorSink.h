#pragma once

#include <functional>

class QWidget;

namespace tovin {

// Routes ReportError to a modal message box captioned "Error" with the critical icon, owned by
// the window that owner() names (the main window once there is one) or by none.
void InstallMessageBoxErrorSink(std::function<QWidget*()> owner);

}  // namespace tovin
