#include <cstdio>
#include <string>

#include "app/OptionsRules.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "tools/BookFile.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

// The About box's file information of a book at the position its record keeps.
int RunInfo(const Arguments& args) {
  if (args.size() != 1 || args[0].starts_with("--")) throw UsageError("info needs BOOK");
  std::unique_ptr<Book> book = OpenDocumentForTool(args[0]);
  if (!book) return 1;
  const std::u16string text = FileInformation(*book, book->State().Position());
  std::u16string lines;
  lines.reserve(text.size() + 1);
  for (char16_t c : text)
    if (c != u'\r') lines += c;  // the box's lines end in CR LF, a terminal's in LF
  std::printf("%s\n", ToUtf8Bytes(lines).c_str());
  return 0;
}

}  // namespace tovin::tool
