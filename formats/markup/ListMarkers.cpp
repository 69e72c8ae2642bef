/*
 * Turns a list style and an item number into marker text. ListMarker picks a bullet or one of the
 * numeral writers, which return the bare numeral for it to end with a period and space; a case
 * that breaks out of the switch falls to decimal digits.
 */
#include "formats/markup/ListMarkers.h"

#include <algorithm>

namespace tovin {

namespace {

std::u16string Digits(int number) {
  std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string Letters(int number, char16_t a) {
  std::u16string letters;
  // There is no zero letter, hence the minus one: 28 gives b and leaves 1, which gives a, reversed
  // to ab.
  for (; number > 0; number = (number - 1) / 26)
    letters += static_cast<char16_t>(a + (number - 1) % 26);
  std::reverse(letters.begin(), letters.end());
  return letters;
}

std::u16string Roman(int number, bool upper) {
  static constexpr struct {
    int value;
    const char16_t* lower;
    const char16_t* upper;
  } kNumerals[] = {{1000, u"m", u"M"}, {900, u"cm", u"CM"}, {500, u"d", u"D"}, {400, u"cd", u"CD"},
                   {100, u"c", u"C"},  {90, u"xc", u"XC"},  {50, u"l", u"L"},  {40, u"xl", u"XL"},
                   {10, u"x", u"X"},   {9, u"ix", u"IX"},   {5, u"v", u"V"},   {4, u"iv", u"IV"},
                   {1, u"i", u"I"}};
  std::u16string roman;
  // Values descend and pairs such as 900 and 4 have their own entries, so repeated subtraction is
  // enough: 14 takes x, then iv.
  for (const auto& numeral : kNumerals)
    for (; number >= numeral.value; number -= numeral.value)
      roman += upper ? numeral.upper : numeral.lower;
  return roman;
}

}  // namespace

ListStyle ListStyleOfType(std::string_view type) {
  if (type == "a") return ListStyle::LowerAlpha;
  if (type == "A") return ListStyle::UpperAlpha;
  if (type == "i") return ListStyle::LowerRoman;
  if (type == "I") return ListStyle::UpperRoman;
  return ListStyle::Decimal;
}

std::u16string ListMarker(ListStyle style, int number) {
  switch (style) {
    case ListStyle::Disc:
      return u"\u2022 ";
    case ListStyle::Circle:
      return u"\u25E6 ";
    case ListStyle::Square:
      return u"\u25AA ";
    case ListStyle::None:
      return u"";
    case ListStyle::LowerAlpha:
    case ListStyle::UpperAlpha:
      // Below 1 Letters would return nothing, leaving a bare period.
      if (number >= 1) return Letters(number, style == ListStyle::LowerAlpha ? u'a' : u'A') + u". ";
      break;
    case ListStyle::LowerRoman:
    case ListStyle::UpperRoman:
      if (number >= 1 && number <= 3999)
        return Roman(number, style == ListStyle::UpperRoman) + u". ";
      break;
    case ListStyle::Decimal:
      break;
  }
  return Digits(number) + u". ";
}

}  // namespace tovin
