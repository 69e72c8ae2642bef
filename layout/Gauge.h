#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/Parameters.h"

namespace tovin {

// The items shown without a "ProgressBar" setting: position and autoscroll speed.
inline constexpr int kGaugeDefaultItems = kProgressPosition | kProgressAutoscrollSpeed;

// The position is shown in units of this many characters.
inline constexpr int kGaugeUnit = 2048;

// The values the progress bar shows, kept by the view between repaints.
struct GaugeState {
  int items = kGaugeDefaultItems;
  // Units of kGaugeUnit characters; in body -1, -1 - the percentage read.
  int position = 0;
  int length = 0;  // characters of the current body
  int read = 0;    // characters up to the end of the page
  std::u16string title;
  int speed = 0;       // autoscroll delay in milliseconds
  int clock = 0;       // hour * 256 + minute
  int battery = -1;    // percent, 101 on mains power, -1 unknown
  int rightWidth = 0;  // pixels taken by the right-aligned items when last painted
};

// Fresh values for one update of the gauge.
struct GaugeReading {
  int body = 0;
  int length = 0;              // EndPosition of the body
  int pageStartParagraph = 0;  // ParagraphStart of the page start's paragraph
  int read = 0;                // ParagraphStart of the page end's paragraph + its offset
  std::u16string title;        // only looked at with kProgressChapterTitle
  int speed = 0;
  int clock = 0;
  int battery = -1;
};

// a * b / c rounded to the nearest integer (halves away from zero); -1 when c is 0.
int MulDiv(int a, int b, int c);

// Stores a reading and answers whether a value changed whose item is shown.
bool ApplyGaugeReading(GaugeState& gauge, const GaugeReading& reading);

// The texts of the right-aligned items in the order they are placed, from the right edge inward:
// battery, time, autoscroll speed (only while autoscroll runs), position.
std::vector<std::u16string> GaugeRightItems(const GaugeState& gauge, bool autoscrollOn);

// Which ticks a gauge of the given width has room for.
struct GaugeTicks {
  bool subHeadings = false;
  bool topLevel = false;
  bool bookmarks = false;

  bool Any() const { return subHeadings || topLevel || bookmarks; }
};
GaugeTicks GaugeTickLimits(int entryCount, int topLevelCount, int bookmarkCount, int gaugeWidth);

}  // namespace tovin
