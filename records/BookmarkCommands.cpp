/*
 * Carries out the bookmark commands once their dialogs have answered, passing bookmark changes to
 * BookState and the writing of the export file to ExportBookmarks.
 */
#include "records/BookmarkCommands.h"

#include "records/BookState.h"
#include "records/BookStore.h"

namespace tovin {

bool CanAddBookmark(const FilePos& top) { return top.body >= 0; }

int AddBookmarkCommand(BookState& state, std::u16string_view text, const FilePos& pos,
                       int& currentEntry) {
  int index = state.AddBookmark(text, pos);
  // An entry that lands at or before the current one pushes it down by one: with current entry 3,
  // a new index of 3 makes it 4, while a new index of 5 leaves it at 3.
  if (currentEntry >= index) ++currentEntry;
  return index;
}

bool AddBookmarkWithDialog(BookState& state, const FilePos& pos, std::u16string_view proposed,
                           const BookmarkTextDialog& runDialog, int& currentEntry) {
  if (!CanAddBookmark(pos)) return false;
  const std::optional<std::u16string> text = runDialog(proposed);
  if (!text) return false;
  AddBookmarkCommand(state, *text, pos, currentEntry);
  return true;
}

bool ExportBookmarksCommand(BookState* openBook, const FilePos& top,
                            const std::filesystem::path& file) {
  if (openBook) openBook->Save(top);
  return ExportBookmarks(file);
}

}  // namespace tovin
