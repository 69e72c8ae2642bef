#pragma once

#include <string_view>

namespace tovin {

// UTF-8 character data once leading and trailing white space (bytes up to 0x20) is removed and
// inner runs of it are collapsed to one space: its length in UTF-16 units and whether white
// space was cut at either end. Every byte of a book's text passes through here while it is
// opened, so the count takes 16 or 32 bytes at a time where the processor allows.
struct TextMeasure {
  int units = 0;
  bool leading = false;
  bool trailing = false;
};

TextMeasure MeasureText(std::string_view text);

// The characters a run of UTF-8 text kept in the file shows once read back: as MeasureText
// counts, except that a soft hyphen (U+00AD) is no character: inside a word it is dropped, and
// between words it is white space. units is MeasureText's count of the same text.
int ShownUnits(std::string_view text, int units);

}  // namespace tovin
