#include "tools/ToolCommand.h"

namespace tovin::tool {

int RunSettings(const Arguments& args);
int RunBookmarks(const Arguments& args);
int RunExportBookmarks(const Arguments& args);

const std::vector<ToolCommand>& ToolCommands() {
  static const std::vector<ToolCommand> commands = {
      {"settings", "[--set KEY NAME TYPE VALUE | --delete KEY [NAME]]",
       "list every value of the settings store, or write or delete one", RunSettings},
      {"bookmarks", "", "list every book record with its position and bookmarks", RunBookmarks},
      {"export-bookmarks", "OUT.txt", "write every book's bookmarks to a text file",
       RunExportBookmarks},
  };
  return commands;
}

}  // namespace tovin::tool
