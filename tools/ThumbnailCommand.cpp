#include <string>

#include "formats/archive/ArchiveMember.h"
#include "layout/Thumbnail.h"
#include "platform/ErrorReport.h"
#include "platform/Utf.h"
#include "tools/BookFile.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

namespace {

constexpr int kDefaultSize = 256;
constexpr int kMaxSize = 4096;

}  // namespace

// The book's cover fitted into a square of --size pixels, as file managers ask a thumbnailer.
int RunThumbnail(const Arguments& args) {
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "--size"))
    throw UsageError("thumbnail needs BOOK OUT.png [--size N]");
  const int size = args.size() == 4 ? ParseIntOption("--size", args[3]) : kDefaultSize;
  if (size < 1 || size > kMaxSize) throw UsageError("--size needs a number from 1 to 4096");
  // A zipped FictionBook is its one member, as the reader opens it.
  std::optional<Thumbnail> thumbnail =
      MakeThumbnail(SingleMemberPath(FromUtf8Bytes(args[0])), size, size);
  if (!thumbnail) {
    ReportError(u"No cover in '%s'", args[0]);
    return 1;
  }
  if (!WriteThumbnail(*thumbnail, args[1])) {
    ReportError(u"Can't write '%s'", args[1]);
    return 1;
  }
  return 0;
}

}  // namespace tovin::tool
