#pragma once

#include <cstdint>

namespace tovin {

// The attribute word every character of a paragraph carries: the sixteen bits of the first
// design, then the looks of rich text above them.
using Attr = std::uint32_t;

inline constexpr Attr kAttrSizeMask = 0x003F;  // signed font size step, -32..31
inline constexpr Attr kAttrBold = 0x0040;
inline constexpr Attr kAttrItalic = 0x0080;
inline constexpr Attr kAttrSymbol = 0x0100;  // drawn with the phonetic-symbol font
inline constexpr Attr kAttrImage = 0x0200;   // the character is an index into the items
inline constexpr Attr kAttrUnderline = 0x0400;
inline constexpr Attr kAttrColourMask = 0x3800;  // 0 text colour, 1..7 "HL 1".."HL 7"
inline constexpr int kAttrColourShift = 11;
inline constexpr Attr kAttrHighlight = 0x4000;     // set by the formatter only
inline constexpr Attr kAttrHyphenBefore = 0x8000;  // a line may end before it, with a hyphen
inline constexpr Attr kAttrSuperscript = 0x10000;  // smaller, raised; line height kept
inline constexpr Attr kAttrSubscript = 0x20000;    // smaller, lowered
inline constexpr Attr kAttrStrike = 0x40000;
inline constexpr Attr kAttrMonospace = 0x80000;  // the desktop's monospace face
inline constexpr Attr kAttrSmallCaps = 0x100000;
inline constexpr Attr kAttrLookBits = 0x1F0000;
// Besides the size step, the bits a font is chosen by: bold, italic, symbol font, underline,
// strikethrough, monospace and small caps (superscript and subscript change only its size).
inline constexpr Attr kAttrFontBits = 0x1C05C0;

// The font size step, sign-extended from the low six bits.
constexpr int AttrSizeStep(Attr attr) {
  int step = attr & kAttrSizeMask;
  return step >= 32 ? step - 64 : step;
}

constexpr int AttrColour(Attr attr) { return (attr & kAttrColourMask) >> kAttrColourShift; }

// The size bits for a step, -32..31 (others are clamped).
constexpr Attr AttrFromSizeStep(int step) {
  step = step < -32 ? -32 : (step > 31 ? 31 : step);
  return static_cast<Attr>(step & kAttrSizeMask);
}

}  // namespace tovin
