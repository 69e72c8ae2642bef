/*
 * Turns raw reading figures into the values and texts of the progress gauge. ApplyGaugeReading
 * stores a reading in the GaugeState and reports visible changes, and GaugeRightItems formats that
 * state; both must agree on the sign coding of position. MulDiv supplies the rounded scaling, and
 * GaugeTickLimits decides which ticks fit.
 */
#include "layout/Gauge.h"

#include <cstdlib>

#include "platform/Format.h"

namespace tovin {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // Widened so that a * b cannot overflow. Adding half of |c| before dividing rounds halves away
  // from zero: 5 * 1 / 2 becomes (5 + 1) / 2 = 3.
  std::int64_t product = static_cast<std::int64_t>(a) * b;
  std::int64_t half = std::llabs(c) / 2;
  bool negative = (product < 0) != (c < 0);
  std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

bool ApplyGaugeReading(GaugeState& gauge, const GaugeReading& reading) {
  const int items = gauge.items;
  bool changed = false;
  // Values are stored even when their item is hidden; just the report depends on visibility.
  auto store = [&](int& field, int value, bool shown) {
    if (field != value && shown) changed = true;
    field = value;
  };
  store(gauge.length, reading.length, (items & kProgressDocumentLength) && reading.body != -1);
  int position;
  if (reading.body == -1) {
    // A percentage is coded as a negative number, which keeps 0% distinct from unit 0: paragraph
    // start 30 of 120 gives 25, stored as -26.
    position =
        -1 - (reading.length == 0 ? 100 : MulDiv(100, reading.pageStartParagraph, reading.length));
  } else {
    gauge.read = reading.read;
    position = (reading.read + 1) / kGaugeUnit;
  }
  store(gauge.position, position, items & kProgressPosition);
  if (items & kProgressChapterTitle) {
    if (gauge.title != reading.title) changed = true;
    gauge.title = reading.title;
  }
  store(gauge.speed, reading.speed, items & kProgressAutoscrollSpeed);
  store(gauge.clock, reading.clock, items & kProgressTime);
  store(gauge.battery, reading.battery, items & kProgressBattery);
  return changed;
}

std::vector<std::u16string> GaugeRightItems(const GaugeState& gauge, bool autoscrollOn) {
  std::vector<std::u16string> texts;
  const int items = gauge.items;
  if ((items & kProgressBattery) && gauge.battery >= 0)
    texts.push_back(gauge.battery == 101 ? u"AC" : FormatText(u"%d%%", {gauge.battery}));
  if (items & kProgressTime)
    texts.push_back(FormatText(u"%02d:%02d", {gauge.clock >> 8, gauge.clock & 0xFF}));
  if ((items & kProgressAutoscrollSpeed) && autoscrollOn)
    texts.push_back(FormatText(u"%d", {gauge.speed}));
  // The length item alone also shows the position, but not a percentage.
  if ((items & kProgressPosition) || ((items & kProgressDocumentLength) && gauge.position >= 0)) {
    if (gauge.position < 0)
      texts.push_back(FormatText(u"%d%%", {-1 - gauge.position}));
    else if (items & kProgressDocumentLength)
      texts.push_back(FormatText(u"%d/%d", {gauge.position, gauge.length / kGaugeUnit}));
    else
      texts.push_back(FormatText(u"%d", {gauge.position}));
  }
  return texts;
}

GaugeTicks GaugeTickLimits(int entryCount, int topLevelCount, int bookmarkCount, int gaugeWidth) {
  // At width 300 the limit is 100: 99 entries get ticks, 100 do not.
  const int limit = gaugeWidth / 3;
  return {entryCount < limit, topLevelCount < limit, bookmarkCount < limit};
}

}  // namespace tovin
