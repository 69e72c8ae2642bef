#pragma once

#include <QApplication>
#include <cstdlib>

namespace tovin::bench {

// The application fonts and painting need, on the offscreen platform, made once; configDir names
// a settings folder of the benchmark's own unless the environment names one.
inline void EnsureApplication(const char* configDir = nullptr) {
  static int argc = 1;
  static char name[] = "tovin_bench";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (configDir) setenv("TOVIN_CONFIG_DIR", configDir, 0);
  new QApplication(argc, argv);
}

}  // namespace tovin::bench
