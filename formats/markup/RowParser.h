#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tovin {

// Where one conversion of a row pattern goes: %S and %T make a new string, %s and %t copy into
// a caller buffer (cut to fit, always terminated), %c takes one character, %d an integer.
using RowSlot = std::variant<std::u16string*, std::span<char16_t>, char16_t*, int*>;

struct RowMatch {
  int result = 0;            // 0 done, 1 literal mismatch, 2 failed conversion, -1 bad pattern
  std::size_t consumed = 0;  // input characters used
  int fields = 0;            // conversions stored
};

// Matches a line of text against a scanf-like pattern. A space skips any white space; "%"
// takes optional signed bounds ("%-100,100,127d": at least -100, at most 100, "*" gives 127)
// and one of the letters S s T t c d; any other character must match the input.
RowMatch ParseRow(std::u16string_view input, std::u16string_view pattern,
                  std::span<const RowSlot> slots);

}  // namespace tovin
