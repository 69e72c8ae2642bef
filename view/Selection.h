#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/FilePos.h"
#include "platform/Geometry.h"

namespace tovin {

class Document;
class TextFormatter;

// What lies under a point of the unrotated page.
struct HitResult {
  FilePos pos;
  bool onCharacter = false;  // inside a character of a text line
};
// The column is x / column width; within it the line by the heights from the top, within the
// line the character by its advances. Off the characters the answer is the nearest place: the
// page's start left of the first column and its end right of the last, the start of a line left
// of its text (or on a picture slice), after its last character right of it, the column's first
// line above it and after its last line below.
HitResult HitTest(const TextFormatter& formatter, Point page);

// The selected stretch: length characters from start, running across paragraph ends, each
// paragraph counting its length (an empty one 1). It is independent of the page: the formatter
// highlights whatever part of it is on screen.
class Selection {
 public:
  const FilePos& Start() const { return start_; }
  int Length() const { return length_; }
  void Clear() { start_ = {}, length_ = 0; }

  // Selects the stretch and highlights it through the formatter. Answers the page rectangles
  // to repaint: in each column the band of lines whose highlight changed.
  std::vector<Rect> Set(TextFormatter& formatter, const FilePos& start, int length);

  // The selected text with paragraphBreak between paragraphs (a tab between the cells of a
  // table's row; none at the end); nothing when the selection is empty. Book records keep
  // CR LF; the clipboard of a Linux desktop wants LF.
  std::optional<std::u16string> Text(Document& document,
                                     std::u16string_view paragraphBreak = u"\r\n") const;

 private:
  FilePos start_;
  int length_ = 0;
};

// What "Add bookmark..." proposes: the top of the page and no text, or, when the selection lies
// in the body of top, the selection's start and its text.
struct BookmarkProposal {
  FilePos pos;
  std::u16string text;
};
BookmarkProposal ProposeBookmark(const Selection& selection, Document& document,
                                 const FilePos& top);

}  // namespace tovin
