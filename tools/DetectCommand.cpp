/*
 * Prints the format chosen for a file and, for the plain text formats, the code page detected from
 * its first bytes. The format comes first because it decides whether a code page is looked for at
 * all.
 */
#include <cstdint>
#include <cstdio>

#include "core/CodePages.h"
#include "core/FormatChoice.h"
#include "formats/TextFileFactory.h"
#include "platform/Utf.h"
#include "tools/BookFile.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

namespace {

// The plain text reader detects the code page from this much of the file.
constexpr int kSampleSize = 1024;

}  // namespace

int RunDetect(const Arguments& args) {
  if (args.size() != 1) throw UsageError("detect needs FILE");
  std::unique_ptr<BufferedFile> file = OpenBookFile(args[0]);
  if (!file) return 1;
  int format = ChooseBookFormat(*file);
  std::printf("format %d %s\n", format, ToUtf8(FormatName(format)).c_str());
  // Formats outside this range get no detection and are printed as -1 Auto.
  if (format < kFormatLinePerParagraph || format > kFormatMacIndentedFirstLine) {
    std::printf("encoding -1 Auto\n");
    return 0;
  }
  std::uint8_t sample[kSampleSize];
  // Choosing the format may have moved the read position, and the sample has to start at the first
  // byte.
  file->Seek(0);
  int n = file->Read(sample, kSampleSize);
  int encoding = DetectCodePage(sample, static_cast<std::size_t>(n));
  std::printf("encoding %d %s\n", CodePageNumber(encoding),
              ToUtf8(CodePageName(encoding).value_or(u"")).c_str());
  return 0;
}

}  // namespace tovin::tool
