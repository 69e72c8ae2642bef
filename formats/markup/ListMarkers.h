#pragma once

#include <string>
#include <string_view>

namespace tovin {

// How the items of a list are marked.
enum class ListStyle {
  Decimal,
  LowerAlpha,
  UpperAlpha,
  LowerRoman,
  UpperRoman,
  Disc,
  Circle,
  Square,
  None
};

// The style an ordered list's type attribute names ("1", "a", "A", "i", "I"); Decimal for any
// other.
ListStyle ListStyleOfType(std::string_view type);

// The marker of the item numbered number, with the space after it: "3. ", "c. ", "iv. ", a
// bullet and a space, nothing for None. Letters go on past z as aa, ab...; numbers that letters
// or roman numerals cannot write (below 1, roman above 3999) are written in digits.
std::u16string ListMarker(ListStyle style, int number);

}  // namespace tovin
