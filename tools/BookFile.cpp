/*
 * Turns a path or an option's text from the command line into what a tool works with. Both openers
 * resolve the path through SingleMemberPath and answer null after reporting a failure, while the
 * number parser throws UsageError.
 */
#include "tools/BookFile.h"

#include <cstdint>

#include "core/BookSource.h"
#include "formats/archive/ArchiveMember.h"
#include "formats/palm/PackedBook.h"
#include "layout/DecodeImage.h"
#include "platform/ErrorReport.h"
#include "platform/Utf.h"
#include "records/BookState.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

std::unique_ptr<BufferedFile> OpenBookFile(const std::string& path) {
  std::unique_ptr<FileSource> source =
      OpenBookSource(SingleMemberPath(FromUtf8Bytes(path)), &OpenArchiveMember, &OpenPackedBook);
  if (!source) {
    ReportError(u"Can't open file '%s'", path);
    return nullptr;
  }
  return std::make_unique<BufferedFile>(std::move(source));
}

int ParseIntOption(const std::string& option, const std::string& value) {
  try {
    std::size_t used = 0;
    // Throws for text without a leading number or beyond long long; the empty catch sends those to
    // the same UsageError as the rest.
    long long number = std::stoll(value, &used, 10);
    // "12x" parses as 12 with 2 of 3 characters used, and 3000000000 does not fit an int; both are
    // refused.
    if (used == value.size() && number >= INT32_MIN && number <= INT32_MAX)
      return static_cast<int>(number);
  } catch (const std::exception&) {
  }
  throw UsageError(option + " needs a number, not '" + value + "'");
}

std::unique_ptr<Book> OpenDocumentForTool(const std::string& path) {
  std::unique_ptr<Book> document =
      Book::Open(SingleMemberPath(FromUtf8Bytes(path)), {}, &ScreenImageDecoder());
  if (!document) {
    ReportError(u"Can't open file '%s'", path);
    return nullptr;
  }
  document->State().DiscardChanges();
  return document;
}

}  // namespace tovin::tool
