#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace tovin::tool {

// Thrown for bad arguments; the tool prints the message and exits with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Arguments = std::vector<std::string>;

struct ToolCommand {
  const char* name;
  const char* usage;    // arguments, shown in the help text
  const char* summary;  // one line, shown in the help text
  int (*run)(const Arguments& args);
};

// Every subcommand, in the order the help text lists them.
const std::vector<ToolCommand>& ToolCommands();

}  // namespace tovin::tool
