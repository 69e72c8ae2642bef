/*
 * Writes the stored bookmarks to the one file named and turns the outcome into exit status 0 or 1.
 */
#include <cstdio>
#include <string>

#include "records/BookStore.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

int RunExportBookmarks(const Arguments& args) {
  if (args.size() != 1) throw UsageError("export-bookmarks needs OUT.txt");
  if (ExportBookmarks(args[0])) return 0;
  std::fprintf(stderr, "tovin: cannot export bookmarks to '%s'\n", args[0].c_str());
  return 1;
}

}  // namespace tovin::tool
