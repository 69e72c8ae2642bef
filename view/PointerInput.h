#pragma once

namespace tovin {

// The lines one wheel message scrolls: five lines a notch of 120, backward when the wheel turns
// away from the user.
struct WheelScroll {
  bool backward = false;
  int lines = 0;
};
WheelScroll WheelLines(int delta);

// A click in the bottom strip of the page: the 10 pixels at the bottom of the client area.
bool InProgressStrip(int y, int clientHeight);

// A click elsewhere on the page turns it backward in the upper half and forward in the lower.
bool ClickPagesBackward(int y, int clientHeight);

// What a click in the bottom strip at x asks for. The bar runs from 14 pixels after its left end
// to 14 pixels before its right-hand text; the 14 pixels at each end step by sections.
enum class ProgressClickKind {
  PreviousSection,
  NextSection,
  RightText,       // on the text at the right: Back while the dictionary article is shown
  JumpToPosition,  // the character position proportional to x
};
struct ProgressClick {
  ProgressClickKind kind = ProgressClickKind::JumpToPosition;
  int position = 0;  // the character position for JumpToPosition
};
// W is the page width, R the width of the bar's right-hand text as last painted and L the
// character count of the page's body.
ProgressClick ProgressBarClick(int x, int pageWidth, int rightTextWidth, int endPosition);

}  // namespace tovin
