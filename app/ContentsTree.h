#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FilePos.h"
#include "records/Highlight.h"

namespace tovin {

class BookState;
class Document;

// Images of the shared application image list.
enum ListImage : int {
  kImageNone = 0,
  kImagePencil = 1,  // a bookmark
  kImageTextPage = 2,
  kImageFolder = 3,
  kImageZippedFolder = 4,
  kImageOtherFile = 5,
  kImageOpenBook = 6,  // a body
  kImageHeadingLines = 7,
  kImagePicture = 8,
  kImageMarker = 9,  // a highlight
};

// The rows of the "Contents" dialog and what its context menu may do to them, without the
// window: a book's headings, bookmarks and highlights as one tree in position order, with a row
// for every body when the book has several. A row's data is the index of its entry, the
// complement of its body's index, or kHighlightRows plus the index of its highlight. Edits and
// deletions stay pending (a bookmark's in the book's record, a highlight's here) until the caller
// applies or drops them.
class ContentsTree {
 public:
  // The data of no selected row.
  static constexpr int kNoSelection = -1000000;
  // Where the data of highlight rows begin: beyond any count of entries.
  static constexpr int kHighlightRows = 1 << 29;

  struct Row {
    int image = kImageNone;
    int level = 0;
    int data = 0;
  };

  // reading is the position the reader was at: the row of its section is the initial one.
  ContentsTree(BookState& state, Document& document, const FilePos& reading);

  const std::vector<Row>& Rows() const { return rows_; }
  // The row to select at opening, -1 for none.
  int InitialRow() const { return initialRow_; }

  // Column 0: the body's name, the entry's text, or a highlight's text cut short and its note;
  // column 1: the entry's or highlight's position in percent.
  std::u16string Text(int column, int data) const;
  // Only bookmark and highlight rows have a context menu.
  bool IsBookmark(int data) const;
  bool IsHighlight(int data) const;
  // The text the edit dialog starts with (a bookmark's text, a highlight's note): the pending
  // one when there is one.
  std::u16string BookmarkText(int data) const;
  // Keeps a changed text pending; false when it is the same.
  bool Edit(int data, std::u16string_view text);
  void Delete(int data);
  // On OK: writes the pending notes and deletions of highlights. Answers the highlight a row of
  // data was for, nothing for other rows or a deleted highlight.
  std::optional<Highlight> ApplyHighlightEdits(int data);

 private:
  BookState& state_;
  Document& document_;
  std::vector<Row> rows_;
  int initialRow_ = -1;
  // Per highlight of the book: its pending note, and whether it is to go.
  std::vector<std::optional<std::u16string>> pendingNotes_;
  std::vector<bool> deleted_;
};

}  // namespace tovin
