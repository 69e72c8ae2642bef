#include "formats/markup/ElementStyle.h"

namespace tovin {

namespace {

void SetBit(std::uint16_t& attr, std::uint16_t bit, int value) {
  if (value == kInherit) return;
  attr = value ? attr | bit : attr & ~bit;
}

void ApplyIndent(int value, int& indent) {
  if (value == kInherit) return;
  indent = value < 0 ? indent - value : value;
}

}  // namespace

void ApplyStyle(const ElementStyle& style, FormattingState& state) {
  if (style.size != kInherit)
    state.attr = static_cast<std::uint16_t>((state.attr & ~0x3F) | (style.size & 0x3F));
  SetBit(state.attr, 0x0040, style.bold);
  SetBit(state.attr, 0x0080, style.italic);
  SetBit(state.attr, 0x0400, style.underline);
  if (style.colour != kInherit)
    state.attr = static_cast<std::uint16_t>((state.attr & ~0x3800) | ((style.colour & 7) << 11));
  if (style.align != kInherit)
    state.flags = static_cast<std::uint8_t>((state.flags & ~7) | (style.align & 7));
  ApplyIndent(style.leftIndent, state.leftIndent);
  ApplyIndent(style.rightIndent, state.rightIndent);
  ApplyIndent(style.firstIndent, state.firstIndent);
}

}  // namespace tovin
