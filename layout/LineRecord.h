#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "core/Attr.h"
#include "core/FilePos.h"

namespace tovin {

// Flags of a laid-out line.
enum LineFlag : int {
  LineFirst = 1,  // begins its paragraph
  LineLast = 2,   // ends its paragraph
  LinePlain = 4,  // every attribute is 0: drawn as one string in the base font
  LineImage = 8,  // a horizontal slice of a picture paragraph
  LineCell = 16,  // a line of a table cell: drawn within the cell's box
  // Of a paragraph that reads from right to left.
  LineRightToLeft = 32,
};

// Characters [start, end) of a line's text that read in one direction.
struct LineRun {
  int start = 0;
  int end = 0;
  bool rightToLeft = false;

  friend bool operator==(const LineRun&, const LineRun&) = default;
};

// One line of a laid-out page, as the renderer replays it.
struct LineRecord {
  // The characters; a line broken at a hyphenation point has "-" appended.
  std::u16string text;
  // One per character, the hyphenation-point bit always clear.
  std::vector<Attr> attrs;
  // Advance of each character after justification.
  std::vector<int> widths;
  // The first character of the line in the book.
  FilePos position;
  int flags = 0;
  // Left edge relative to the text area (the column's left edge plus the margin): indents and
  // alignment; negative for picture slices wider than the text area.
  int x = 0;
  // Top edge relative to the column's top.
  int y = 0;
  int height = 0;
  // Of the height, the space above the text that parts its paragraph from the one before; it is
  // part of the ascent as well.
  int space = 0;
  // Top of the line to the baseline; for a picture slice the width limit of its picture.
  int ascent = 0;
  // Book characters the line covers (an appended hyphen is not one of them).
  int length = 0;
  // Picture slices only: the picture's name, the first row of the scaled picture shown, and the
  // height limit the picture was scaled for.
  std::u16string image;
  int sliceTop = 0;
  int heightLimit = 0;
  // Lines of a table cell only: the left edge and width of the cell inside its frame, relative
  // to the text area as x is.
  int boxLeft = 0;
  int boxWidth = 0;
  // The runs as they stand from left to right, each in its own direction; empty when the line
  // reads left to right in the order of its text. Text, attributes and widths stay in the
  // order of the book, so copying, search and positions never see the visual order.
  std::vector<LineRun> visual;
};

// Sets LinePlain when every attribute is 0, clears it otherwise.
inline void MarkPlain(LineRecord& line) {
  if (std::all_of(line.attrs.begin(), line.attrs.end(), [](Attr a) { return a == 0; })) {
    line.flags |= LinePlain;
  } else {
    line.flags &= ~LinePlain;
  }
}

// The height of the lines from the one at from on.
inline int TotalHeight(const std::vector<LineRecord>& lines, std::size_t from = 0) {
  int sum = 0;
  for (std::size_t i = from; i < lines.size(); ++i) sum += lines[i].height;
  return sum;
}

}  // namespace tovin
