#include <cstdio>
#include <string>

#include "platform/ErrorReport.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "tools/BookFile.h"
#include "tools/TextEscape.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

// One line per entry of the book's contents (headings and bookmarks in position order):
// LEVEL PARA,OFFSET,BODY |TEXT|.
int RunContents(const Arguments& args) {
  if (args.size() != 1 || args[0].starts_with("--")) throw UsageError("contents needs BOOK");
  std::unique_ptr<Book> document = OpenDocumentForTool(args[0]);
  if (!document) return 1;
  const BookState& state = document->State();
  for (int i = 0; i < state.EntryCount(); ++i) {
    const ContentsEntry& entry = state.Entry(i);
    std::printf("%d %d,%d,%d |%s|\n", entry.level, entry.pos.para, entry.pos.offset, entry.pos.body,
                EscapeText(state.EntryText(i, document.get())).c_str());
  }
  return 0;
}

}  // namespace tovin::tool
