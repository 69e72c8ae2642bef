/*
 * Handles one unit at a time, carrying afterSpace across calls so a run split between pieces
 * continues.
 */
#include "formats/markup/KeptSpaces.h"

namespace tovin {

namespace {

constexpr char16_t kNoBreakSpace = 0x00A0;
constexpr int kTabSpaces = 4;

}  // namespace

void AppendKeepingSpaces(std::u16string_view text, bool& afterSpace, std::u16string& out) {
  for (char16_t c : text) {
    if (c == u' ' || c == u'\t') {
      for (int k = c == u'\t' ? kTabSpaces : 1; k > 0; --k) {
        // After a letter, a tab gives one plain space, then three no-break ones.
        out += afterSpace ? kNoBreakSpace : u' ';
        afterSpace = true;
      }
    } else {
      out += c;
      afterSpace = false;
    }
  }
}

}  // namespace tovin
