#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tovin {

// Offers a line break with a hyphen inside Cyrillic words: sets the line-break bit (0x8000) on
// the attribute of every character before which such a break is allowed. Other scripts get no
// points; attrs must be at least as long as text.
void MarkHyphenationPoints(std::u16string_view text, std::span<std::uint16_t> attrs);

}  // namespace tovin
