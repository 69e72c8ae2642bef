#include "view/PointerInput.h"

#include <algorithm>
#include <cstdint>

namespace tovin {

namespace {

constexpr int kNotch = 120;
constexpr int kLinesPerNotch = 5;
constexpr int kStripHeight = 10;
constexpr int kSectionEnd = 14;

}  // namespace

WheelScroll WheelLines(int delta) {
  // The delta is a signed 16-bit quantity; the product is taken wide so that a fast spin of many
  // notches never wraps round into the other direction.
  int v = kLinesPerNotch * std::clamp(delta, -32768, 32767);
  WheelScroll scroll;
  scroll.backward = v > 0;
  int magnitude = v < 0 ? -v : v;
  scroll.lines = (magnitude + kNotch - 1) / kNotch;
  return scroll;
}

bool InProgressStrip(int y, int clientHeight) {
  return y >= clientHeight - kStripHeight && y < clientHeight;
}

bool ClickPagesBackward(int y, int clientHeight) { return y < (clientHeight - kStripHeight) / 2; }

ProgressClick ProgressBarClick(int x, int pageWidth, int rightTextWidth, int endPosition) {
  int textLeft = pageWidth - rightTextWidth;
  if (x < kSectionEnd) return {ProgressClickKind::PreviousSection, 0};
  if (x >= textLeft - kSectionEnd && x < textLeft) return {ProgressClickKind::NextSection, 0};
  if (x >= textLeft) return {ProgressClickKind::RightText, 0};
  // Between the ends, so the bar is at least one pixel long: 14 <= x < textLeft - 14.
  std::int64_t span = textLeft - 2 * kSectionEnd;
  std::int64_t q = (std::int64_t{endPosition} * (x - kSectionEnd) + span / 2) / span;
  return {ProgressClickKind::JumpToPosition, static_cast<int>(q)};
}

}  // namespace tovin
