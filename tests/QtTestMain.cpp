#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/RuntimeDirectory.h"

int main(int argc, char** argv) {
  // Test discovery runs without the test environment, so choose the headless platform here
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // and give the toolkit a runtime folder, as the reader does, so that it does not complain.
  tovin::EnsureRuntimeDirectory();
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
