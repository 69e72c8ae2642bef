/*
 * Checks the byte layout in which a window placement is stored, and the arithmetic that brings a
 * window back onto the screen. Decode must undo Encode and accepts a single size, while KeepInside
 * works on plain rectangles without any stored state.
 */
#include <gtest/gtest.h>

#include "settings/WindowPlacement.h"

namespace tovin {
namespace {

TEST(WindowPlacementTest, RoundTripsThroughTheFortyFourByteLayout) {
  WindowPlacement placement;
  placement.showState = WindowPlacement::kShowMaximized;
  placement.left = -8;
  placement.top = 20;
  placement.right = 1000;
  placement.bottom = 700;
  auto bytes = placement.Encode();
  EXPECT_EQ(bytes[0], 44);
  EXPECT_EQ(bytes[8], 3);
  EXPECT_EQ(bytes[28], 0xF8);  // left, little-endian two's complement
  EXPECT_EQ(bytes[31], 0xFF);
  auto back = WindowPlacement::Decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->showState, WindowPlacement::kShowMaximized);
  EXPECT_EQ(back->left, -8);
  EXPECT_EQ(back->bottom, 700);
  // minX was not set above, so -1 is the struct's initial value carried through the bytes.
  EXPECT_EQ(back->minX, -1);
}

TEST(WindowPlacementTest, OnlyExactlyFortyFourBytesArePlacements) {
  std::vector<std::uint8_t> shorter(43), longer(45);
  EXPECT_FALSE(WindowPlacement::Decode(shorter));
  EXPECT_FALSE(WindowPlacement::Decode(longer));
}

TEST(WindowPlacementTest, KeepInsideMovesAndCutsTheWindowIntoTheArea) {
  const Rect area{0, 30, 640, 512};  // 1280 x 1024 at a scale of 2, a panel on top
  // A window that fits keeps its size and just moves: 300 by 200 at 500,400 overruns 640 and 512,
  // so it shifts to 340,312. One of 800 by 600 shrinks to 640 by 482.
  struct Case {
    const char* what;
    Rect window, expected;
  } cases[] = {
      {"inside stays", {10, 40, 410, 340}, {10, 40, 410, 340}},
      {"larger is cut to the area", {0, 0, 800, 600}, {0, 30, 640, 512}},
      {"past the right and bottom moves back", {500, 400, 800, 600}, {340, 312, 640, 512}},
      {"above and left of it moves in", {-50, -20, 350, 280}, {0, 30, 400, 330}},
      {"on another screen comes back", {3000, 2000, 3400, 2300}, {240, 212, 640, 512}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeepInside(c.window, area), c.expected);
  }
  // Without a known screen the window is left as it is.
  EXPECT_EQ(KeepInside({0, 0, 800, 600}, Rect{}), (Rect{0, 0, 800, 600}));
}

}  // namespace
}  // namespace tovin
