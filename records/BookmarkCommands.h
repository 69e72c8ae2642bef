#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/FilePos.h"

namespace tovin {

class BookState;

// What the "Add bookmark..." and "Export bookmarks..." commands do once their dialogs have
// answered; the reading view calls these.

// "Add bookmark..." is enabled while the top of the page is a position of the book itself.
bool CanAddBookmark(const FilePos& top);
// Adds the bookmark and keeps the view's current entry index (bookmark and section navigation)
// on the same entry. Answers the new entry's index.
int AddBookmarkCommand(BookState& state, std::u16string_view text, const FilePos& pos,
                       int& currentEntry);
// The whole command: runDialog shows the proposed text and answers the text on OK (nothing on
// Cancel); the bookmark then goes at pos. Answers whether one was added.
using BookmarkTextDialog =
    std::function<std::optional<std::u16string>(std::u16string_view proposed)>;
bool AddBookmarkWithDialog(BookState& state, const FilePos& pos, std::u16string_view proposed,
                           const BookmarkTextDialog& runDialog, int& currentEntry);
// Saves the open book's record with the top-of-page position, so that the export holds it, then
// exports every book's bookmarks to file.
bool ExportBookmarksCommand(BookState* openBook, const FilePos& top,
                            const std::filesystem::path& file);

}  // namespace tovin
