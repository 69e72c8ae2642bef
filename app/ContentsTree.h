#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/FilePos.h"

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
};

// The rows of the "Contents" dialog and what its context menu may do to them, without the
// window: a book's headings and bookmarks as one tree, with a row for every body when the book
// has several. A row's data is the index of its entry, or the complement of its body's index.
// Edits and deletions stay pending in the book's record until the caller applies or drops them.
class ContentsTree {
 public:
  // The data of no selected row.
  static constexpr int kNoSelection = -1000000;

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

  // Column 0: the body's name or the entry's text; column 1: the entry's position in percent.
  std::u16string Text(int column, int data) const;
  // Only bookmark rows have a context menu.
  bool IsBookmark(int data) const;
  // The text the "Add bookmark" dialog starts with: the pending one when there is one.
  std::u16string BookmarkText(int data) const;
  // Keeps a changed text pending; false when it is the same.
  bool Edit(int data, std::u16string_view text);
  void Delete(int data);

 private:
  BookState& state_;
  Document& document_;
  std::vector<Row> rows_;
  int initialRow_ = -1;
};

}  // namespace tovin
