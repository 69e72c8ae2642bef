#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fakes/TempDir.h"

namespace tovin::testing {

// Books written into a folder of their own, and a settings store of the test's own for the tool.
class ToolFixture : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.File(name), std::ios::binary) << bytes;
    return dir.File(name).string();
  }
  TempDir dir;
  TempDir config;
};

}  // namespace tovin::testing
