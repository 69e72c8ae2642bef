#include "tools/ToolCommand.h"

namespace tovin::tool {

int RunSettings(const Arguments& args);

const std::vector<ToolCommand>& ToolCommands() {
  static const std::vector<ToolCommand> commands = {
      {"settings", "[--set KEY NAME TYPE VALUE | --delete KEY [NAME]]",
       "list every value of the settings store, or write or delete one", RunSettings},
  };
  return commands;
}

}  // namespace tovin::tool
