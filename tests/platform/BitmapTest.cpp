/*
 * Checks a bitmap's row stride, byte order within a pixel, and treatment of bad coordinates and
 * sizes by looking at its raw bytes.
 */
#include <gtest/gtest.h>

#include "platform/Bitmap.h"

namespace tovin {
namespace {

TEST(BitmapTest, RowsArePaddedToFourBytesAndPixelsPackedByLayout) {
  Bitmap narrow(3, 2, PixelFormat::Rgb565);
  // Three 2-byte pixels take 6 bytes, rounded up to 8, so two rows make 16.
  EXPECT_EQ(8, narrow.BytesPerLine());
  EXPECT_EQ(16u, narrow.Pixels().size());
  narrow.SetPixel(2, 1, 0xFF, 0x80, 0x08);
  EXPECT_EQ(0x01, narrow.Row(1)[4]);  // 0xFC01: red 11111, green 100000, blue 00001
  EXPECT_EQ(0xFC, narrow.Row(1)[5]);

  Bitmap wide(5, 1, PixelFormat::Bgr888);
  EXPECT_EQ(16, wide.BytesPerLine());
  wide.SetPixel(4, 0, 1, 2, 3);
  EXPECT_EQ(3, wide.Row(0)[12]);
  EXPECT_EQ(2, wide.Row(0)[13]);
  EXPECT_EQ(1, wide.Row(0)[14]);
  wide.SetPixel(5, 0, 9, 9, 9);  // outside: ignored
  wide.SetPixel(-1, 0, 9, 9, 9);
  // Byte 15 is padding, just where pixel 5 would start (5 * 3).
  EXPECT_EQ(0, wide.Row(0)[15]);

  EXPECT_EQ(PixelFormat::Rgb565, Bitmap::FormatForScreen(16));
  EXPECT_EQ(PixelFormat::Bgr888, Bitmap::FormatForScreen(24));
  EXPECT_EQ(PixelFormat::Bgr888, Bitmap::FormatForScreen(32));
  EXPECT_TRUE(Bitmap(-4, 3, PixelFormat::Bgr888).Pixels().empty());
}

}  // namespace
}  // namespace tovin
