#include <gtest/gtest.h>

#include "view/PointerInput.h"

namespace tovin {
namespace {

TEST(PointerInputTest, TheWheelScrollsFiveLinesANotchRoundedUp) {
  const struct {
    int delta;
    bool backward;
    int lines;
  } cases[] = {
      {120, true, 5},
      {-120, false, 5},
      {60, true, 3},
      {-1, false, 1},
      {0, false, 0},
      {240, true, 10},
      {7000, true, 292},     // no wrap into the other
                             // direction
      {100000, true, 1366},  // more than 16 bits can carry counts as the most they can
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delta);
    WheelScroll scroll = WheelLines(c.delta);
    EXPECT_EQ(scroll.backward, c.backward);
    EXPECT_EQ(scroll.lines, c.lines);
  }
}

TEST(PointerInputTest, TheBottomStripAndTheHalvesOfThePage) {
  EXPECT_FALSE(InProgressStrip(589, 600));
  EXPECT_TRUE(InProgressStrip(590, 600));
  EXPECT_TRUE(InProgressStrip(599, 600));
  EXPECT_FALSE(InProgressStrip(600, 600));
  EXPECT_TRUE(ClickPagesBackward(294, 600));
  EXPECT_FALSE(ClickPagesBackward(295, 600));
}

TEST(PointerInputTest, ProgressBarClicksStepBySectionsAtTheEndsAndJumpInBetween) {
  // W = 600, R = 100: the bar runs over 14 <= x < 486, 472 pixels.
  const struct {
    int x;
    int length;
    ProgressClickKind kind;
    int position;
  } cases[] = {
      {13, 1000, ProgressClickKind::PreviousSection, 0},
      {-5, 1000, ProgressClickKind::PreviousSection, 0},
      {14, 1000, ProgressClickKind::JumpToPosition, 0},
      {250, 1000, ProgressClickKind::JumpToPosition, 500},
      {18, 1000, ProgressClickKind::JumpToPosition, 8},   // 8.47
      {19, 1000, ProgressClickKind::JumpToPosition, 11},  // 10.59 rounds up
      {485, 1000, ProgressClickKind::JumpToPosition, 998},
      {414, 2000000000, ProgressClickKind::JumpToPosition, 1694915254},  // wider than 32 bits
      {486, 1000, ProgressClickKind::NextSection, 0},
      {499, 1000, ProgressClickKind::NextSection, 0},
      {500, 1000, ProgressClickKind::RightText, 0},
      {599, 1000, ProgressClickKind::RightText, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    ProgressClick click = ProgressBarClick(c.x, 600, 100, c.length);
    EXPECT_EQ(click.kind, c.kind);
    EXPECT_EQ(click.position, c.position);
  }
  // A bar too narrow to have a middle never divides by its length.
  EXPECT_EQ(ProgressBarClick(20, 40, 12, 1000).kind, ProgressClickKind::NextSection);
  EXPECT_EQ(ProgressBarClick(20, 30, 20, 1000).kind, ProgressClickKind::RightText);
}

}  // namespace
}  // namespace tovin
