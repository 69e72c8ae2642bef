#pragma once

#include <string>
#include <vector>

namespace tovin::testing {

struct ToolResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tovin tool with these arguments (no shell involved), with TOVIN_CONFIG_DIR set to
// configDir when it is not empty and `input` as its standard input, and collects its exit
// status and output.
ToolResult RunTool(const std::vector<std::string>& args, const std::string& configDir = {},
                   const std::string& input = {});

}  // namespace tovin::testing
