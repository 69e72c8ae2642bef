/*
 * Encodes a window placement into its fixed 44-byte form and back, and checks that input of
 * another length is refused.
 */
#include "settings/WindowPlacement.h"

#include <gtest/gtest.h>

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
  // The first field holds the length of the structure itself.
  EXPECT_EQ(bytes[0], 44);
  EXPECT_EQ(bytes[8], 3);
  EXPECT_EQ(bytes[28], 0xF8);  // left, little-endian two's complement
  EXPECT_EQ(bytes[31], 0xFF);
  auto back = WindowPlacement::Decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->showState, WindowPlacement::kShowMaximized);
  EXPECT_EQ(back->left, -8);
  EXPECT_EQ(back->bottom, 700);
  // Not set above, so this is the default, which has to survive the round trip too.
  EXPECT_EQ(back->minX, -1);
}

TEST(WindowPlacementTest, OnlyExactlyFortyFourBytesArePlacements) {
  // One byte less and one more than the valid length.
  std::vector<std::uint8_t> shorter(43), longer(45);
  EXPECT_FALSE(WindowPlacement::Decode(shorter));
  EXPECT_FALSE(WindowPlacement::Decode(longer));
}

}  // namespace
}  // namespace tovin
