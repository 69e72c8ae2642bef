/*
 * Prints the entries of a ZIP archive, or of one folder in it, as lines on standard output: D for
 * a folder, F with the size for a file. Opening, scanning and changing folder must succeed in that
 * order before the listing begins, and a failure ends with status 1. A wrong argument count throws
 * UsageError instead. Entries the archive skipped come last, as S lines with the reason.
 */
#include <cstdint>
#include <cstdio>

#include "formats/archive/ZipArchive.h"
#include "platform/ErrorReport.h"
#include "platform/Utf.h"
#include "tools/TextEscape.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

int RunList(const Arguments& args) {
  if (args.empty() || args.size() > 2) throw UsageError("list needs ARCHIVE [FOLDER]");
  std::unique_ptr<ZipArchive> opened = OpenZipFile(FromUtf8(args[0]));
  if (!opened) {
    ReportError(u"Can't open zip file");
    return 1;
  }
  ZipArchive& archive = *opened;
  if (!archive.ScanArchive()) {
    ReportError(u"Invalid or unsupported ZIP file");
    return 1;
  }
  if (args.size() == 2 && !archive.ChangeFolder(FromUtf8(args[1]))) {
    ReportError(u"No folder '%s' in the archive", args[1]);
    return 1;
  }
  archive.BeginList();
  std::u16string name;
  bool isFolder = false;
  std::uint64_t size = 0;
  while (archive.NextEntry(name, isFolder, size)) {
    if (isFolder)
      std::printf("D %s\n", EscapeText(name).c_str());
    else
      std::printf("F %llu %s\n", static_cast<unsigned long long>(size), EscapeText(name).c_str());
  }
  for (const ZipArchive::SkippedEntry& skipped : archive.SkippedEntries())
    std::printf("S %s (%s)\n", EscapeText(skipped.name).c_str(), ToUtf8(skipped.reason).c_str());
  return 0;
}

}  // namespace tovin::tool
