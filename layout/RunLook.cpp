#include "layout/RunLook.h"

#include <algorithm>

namespace tovin {

namespace {

constexpr Attr kShifted = kAttrSuperscript | kAttrSubscript;

int FullSize(int baseSize, Attr attr) { return baseSize + AttrSizeStep(attr); }

}  // namespace

int RunFontSize(int baseSize, Attr attr) {
  const int full = FullSize(baseSize, attr);
  return std::max(1, (attr & kShifted) ? (full * 7 + 5) / 10 : full);
}

int RunBaselineShift(int baseSize, Attr attr) {
  const int full = std::max(1, FullSize(baseSize, attr));
  // A third of the size up, a fifth down: the smaller glyphs then stay within the ascent and
  // descent of the text around them.
  if (attr & kAttrSuperscript) return (full + 1) / 3;
  if (attr & kAttrSubscript) return -(full + 2) / 5;
  return 0;
}

void SelectRunFont(DrawContext& dc, Attr attr, bool unrotated) {
  dc.SelectFont(unrotated, RunFontSize(dc.Cache().BaseSize(), attr), attr & kAttrFontBits);
}

LineMetrics SelectRunFontForLine(DrawContext& dc, Attr attr) {
  if (!(attr & kShifted)) {
    SelectRunFont(dc, attr, true);
    return dc.FontMetrics();
  }
  dc.SelectFont(true, std::max(1, FullSize(dc.Cache().BaseSize(), attr)), attr & kAttrFontBits);
  const LineMetrics full = dc.FontMetrics();
  SelectRunFont(dc, attr, true);
  return full;
}

}  // namespace tovin
