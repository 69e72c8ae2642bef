#include "formats/markup/ElementStyle.h"

namespace tovin {

namespace {

void SetBit(Attr& attr, Attr bit, int value) {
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
    state.attr = (state.attr & ~kAttrSizeMask) | (style.size & kAttrSizeMask);
  SetBit(state.attr, 0x0040, style.bold);
  SetBit(state.attr, 0x0080, style.italic);
  SetBit(state.attr, 0x0400, style.underline);
  if (style.colour != kInherit)
    state.attr = (state.attr & ~kAttrColourMask) | ((style.colour & 7u) << kAttrColourShift);
  // A superscript inside a subscript is raised, not both: the two replace each other, and
  // nesting one in another any deep stays one step from the baseline.
  if (style.looks & (kAttrSuperscript | kAttrSubscript))
    state.attr &= ~(kAttrSuperscript | kAttrSubscript);
  state.attr |= style.looks & kAttrLookBits;
  if (style.align != kInherit)
    state.flags = static_cast<std::uint8_t>((state.flags & ~7) | (style.align & 7));
  ApplyIndent(style.leftIndent, state.leftIndent);
  ApplyIndent(style.rightIndent, state.rightIndent);
  ApplyIndent(style.firstIndent, state.firstIndent);
}

}  // namespace tovin
