#pragma once

#include <string_view>

namespace tovin {

// UTF-8 character data once leading and trailing white space (bytes up to 0x20) is removed and
// inner runs of it are collapsed to one space: its length in UTF-16 units and whether white
// space was cut at either end. Every byte of a book's text passes through here while it is
// opened, so the count takes 16 or 32 bytes at a time where the processor allows, and it tells
// in the same pass whether the text holds a soft hyphen (U+00AD), which ShownUnits counts apart.
struct TextMeasure {
  int units = 0;
  bool leading = false;
  bool trailing = false;
  bool softHyphen = false;
};

TextMeasure MeasureText(std::string_view text);

// The characters a run of UTF-8 text kept in the file shows once read back: as MeasureText
// counts, except that a soft hyphen (U+00AD) is no character: inside a word it is dropped, and
// between words it is white space. Byte by byte: for text whose measure found a soft hyphen.
int ShownUnits(std::string_view text);

}  // namespace tovin
