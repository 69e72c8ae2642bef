#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/Paragraph.h"

namespace tovin {

// Offers a line break with a hyphen inside Cyrillic words: sets the line-break bit (0x8000) on
// the attribute of every character before which such a break is allowed. Other scripts get no
// points; attrs must be at least as long as text.
void MarkHyphenationPoints(std::u16string_view text, std::span<Attr> attrs);

// Paragraph flag of a working copy whose hyphenation points have been marked.
inline constexpr std::uint8_t kParaHyphenated = 0x80;

// Marks the points of a paragraph once: a paragraph that carries kParaHyphenated is left alone,
// any other gets the flag first.
void MarkHyphenationPoints(Paragraph& paragraph);

}  // namespace tovin
