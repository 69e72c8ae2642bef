/*
 * Checks the numbers and texts behind the progress gauge without drawing anything.
 * ApplyGaugeReading folds a reading into a GaugeState and tells whether a shown item changed;
 * GaugeRightItems turns that state into texts, the rightmost first. GaugeTickLimits works apart
 * from both and decides from entry counts and a pixel width which kinds of tick may appear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/Gauge.h"

namespace tovin {
namespace {

using Texts = std::vector<std::u16string>;

GaugeState Shown(int items, GaugeReading reading) {
  GaugeState gauge;
  gauge.items = items;
  ApplyGaugeReading(gauge, reading);
  return gauge;
}

// The product needs more than 32 bits before the division: 2000000000 squared is 4 * 10^18. A zero
// divisor gives -1.
TEST(GaugeTest, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(100, 37, 100), 37);
  EXPECT_EQ(MulDiv(1, 1, 2), 1);
  EXPECT_EQ(MulDiv(-1, 1, 2), -1);
  EXPECT_EQ(MulDiv(1, 1, 3), 0);
  EXPECT_EQ(MulDiv(2000000000, 2000000000, 2000000000), 2000000000);
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

// Positions and lengths are shown in units of 2048 characters, rounded to the nearest: 500000
// gives 244, 1000000 gives 488 and 2047 gives 1. The clock holds hours * 256 + minutes.
TEST(GaugeTest, ItemTextsForEachState) {
  GaugeReading half{.body = 0, .length = 1000000, .read = 500000, .clock = 9 * 256 + 5};
  // Body -1 is the dictionary, where the position is a share of the paragraphs: 370 of 1000 is
  // 37%.
  GaugeReading dictionary{.body = -1, .length = 1000, .pageStartParagraph = 370};
  GaugeReading onMains = half;
  onMains.battery = 101;
  GaugeReading onBattery = half;
  onBattery.battery = 64;
  struct Case {
    const char* name;
    int items;
    GaugeReading reading;
    bool autoscroll;
    Texts expected;
  };
  const Case cases[] = {
      {"position and length",
       kProgressPosition | kProgressDocumentLength,
       half,
       false,
       {u"244/488"}},
      {"position alone", kProgressPosition, half, false, {u"244"}},
      {"length alone", kProgressDocumentLength, half, false, {u"244/488"}},
      {"percentage in the dictionary",
       kProgressPosition | kProgressDocumentLength,
       dictionary,
       false,
       {u"37%"}},
      {"length alone in the dictionary", kProgressDocumentLength, dictionary, false, {}},
      {"battery on mains", kProgressBattery | kProgressTime, onMains, false, {u"AC", u"09:05"}},
      {"battery percent", kProgressBattery | kProgressTime, onBattery, false, {u"64%", u"09:05"}},
      {"no battery status", kProgressBattery | kProgressTime, half, false, {u"09:05"}},
      {"speed only while running",
       kProgressAutoscrollSpeed | kProgressPosition,
       half,
       false,
       {u"244"}},
      {"speed while running",
       kProgressAutoscrollSpeed | kProgressPosition,
       GaugeReading{.read = 2047, .speed = 800},
       true,
       {u"800", u"1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GaugeRightItems(Shown(c.items, c.reading), c.autoscroll), c.expected);
  }
}

// A length of zero needs its own answer, since MulDiv returns -1 for a zero divisor.
TEST(GaugeTest, EmptyDictionaryShowsAHundredPercent) {
  GaugeState gauge = Shown(kProgressPosition, {.body = -1, .length = 0});
  EXPECT_EQ(GaugeRightItems(gauge, false), Texts{u"100%"});
}

TEST(GaugeTest, ChangesCountOnlyForShownItems) {
  GaugeState gauge;
  gauge.items = kProgressPosition | kProgressTime;
  GaugeReading reading{.length = 10000, .read = 100, .clock = 600};
  EXPECT_TRUE(ApplyGaugeReading(gauge, reading));
  EXPECT_FALSE(ApplyGaugeReading(gauge, reading));
  reading.battery = 50;
  reading.speed = 700;
  reading.length = 20000;
  reading.read = 200;  // same 2048-character unit
  EXPECT_FALSE(ApplyGaugeReading(gauge, reading));
  EXPECT_EQ(gauge.battery, 50);  // stored all the same
  reading.clock = 601;
  EXPECT_TRUE(ApplyGaugeReading(gauge, reading));
  // Only the length is shown now, and 30000 characters are 15 units where 20000 were 10.
  gauge.items = kProgressDocumentLength;
  reading.length = 30000;
  EXPECT_TRUE(ApplyGaugeReading(gauge, reading));
  // The dictionary shows no length, so a new one changes nothing visible.
  reading.body = -1;
  reading.length = 40000;
  EXPECT_FALSE(ApplyGaugeReading(gauge, reading));
  gauge.items = kProgressChapterTitle;
  reading.title = u"Chapter";
  EXPECT_TRUE(ApplyGaugeReading(gauge, reading));
  EXPECT_FALSE(ApplyGaugeReading(gauge, reading));
}

// The limit is exclusive: at 600 pixels 199 entries still get ticks and 200 do not.
TEST(GaugeTest, TickLimitsOnAGaugeOf600Pixels) {
  GaugeTicks many = GaugeTickLimits(5000, 199, 199, 600);
  EXPECT_FALSE(many.subHeadings);
  EXPECT_TRUE(many.topLevel);
  EXPECT_TRUE(many.bookmarks);
  GaugeTicks crowded = GaugeTickLimits(5000, 200, 200, 600);
  EXPECT_FALSE(crowded.topLevel);
  EXPECT_FALSE(crowded.bookmarks);
  EXPECT_FALSE(crowded.Any());
  EXPECT_TRUE(GaugeTickLimits(199, 5, 0, 600).subHeadings);
}

}  // namespace
}  // namespace tovin
