#pragma once

#include <compare>

namespace tovin {

// A place in a book: a character of a paragraph of a body. Body 0 is the main body, 1 and up the
// further bodies of a FictionBook file (the last being the description), -1 the secondary text
// (the dictionary). Positions name characters, never pages or lines, so they survive any change
// of font, page size, rotation or columns.
struct FilePos {
  int para = 0;
  int offset = 0;
  int body = 0;

  friend bool operator==(const FilePos&, const FilePos&) = default;
  // Ordered by body, then paragraph, then offset.
  friend std::strong_ordering operator<=>(const FilePos& a, const FilePos& b) {
    if (auto c = a.body <=> b.body; c != 0) return c;
    if (auto c = a.para <=> b.para; c != 0) return c;
    return a.offset <=> b.offset;
  }
};

}  // namespace tovin
