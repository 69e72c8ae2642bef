/*
 * Creates the Qt application object unless the process has one, and hands its ownership to the
 * caller.
 */
#include "tools/ToolApplication.h"

#include <cstdlib>

#include "platform/RuntimeDirectory.h"

namespace tovin::tool {

std::unique_ptr<QGuiApplication> MakeToolApplication() {
  if (QCoreApplication::instance()) return nullptr;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  EnsureRuntimeDirectory();
  // Static because Qt keeps references to argc and argv as long as the application lives.
  static int argc = 1;
  static char name[] = "tovin";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace tovin::tool
