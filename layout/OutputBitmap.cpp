/*
 * Fits a picture's size into limits and writes its rows, turned, into a bitmap. The constructor
 * reduces the rotation to a start address and two signed steps, so WriteRow needs no case per
 * angle: it advances by pixelStep_ within a row and by rowStep_ from one row to the next.
 */
#include "layout/OutputBitmap.h"

namespace tovin {

namespace {

int NormalRotation(int rotation) {
  return rotation == 900 || rotation == 1800 || rotation == 2700 ? rotation : 0;
}

}  // namespace

ImageSize ScaledSize(ImageSize source, int maxWidth, int maxHeight) {
  // 64-bit products keep the comparisons below from overflowing.
  const std::int64_t ws = source.width, hs = source.height, w = maxWidth, h = maxHeight;
  if (ws <= w && hs <= h) return source;
  // Compares the proportions without dividing: 1000x500 into 400x300 gives 200000 < 300000, so the
  // width is the tighter limit and the result is 400x200.
  if (hs * w < ws * h) return {maxWidth, static_cast<int>(hs * w / ws)};
  return {static_cast<int>(ws * h / hs), maxHeight};
}

OutputBitmap::OutputBitmap(ImageSize scaled, int rotation, PixelFormat format,
                           const GammaTable& gamma)
    : scaled_(scaled), gamma_(gamma) {
  rotation = NormalRotation(rotation);
  const bool sideways = rotation == 900 || rotation == 2700;
  const int wb = sideways ? scaled.height : scaled.width;
  const int hb = sideways ? scaled.width : scaled.height;
  bitmap_ = std::make_unique<Bitmap>(wb, hb, format);
  // Our bitmap keeps its rows top first where a device-independent bitmap keeps them bottom
  // first, so each step through rows has the opposite sign of the bottom-up layout's.
  const std::ptrdiff_t b = bitmap_->BytesPerPixel(), l = bitmap_->BytesPerLine();
  const std::ptrdiff_t lastRow = (hb - 1) * l, lastPixel = b * (wb - 1);
  std::uint8_t* bits = bitmap_->Row(0);
  switch (rotation) {
    // The first row starts at the bottom left and runs upward; later rows move one pixel right.
    case 900:
      start_ = bits + lastRow;
      pixelStep_ = -l;
      rowStep_ = b;
      break;
    case 1800:
      start_ = bits + lastRow + lastPixel;
      pixelStep_ = -b;
      rowStep_ = -l;
      break;
    case 2700:
      start_ = bits + lastPixel;
      pixelStep_ = l;
      rowStep_ = -b;
      break;
    default:
      start_ = bits;
      pixelStep_ = b;
      rowStep_ = l;
      break;
  }
}

void OutputBitmap::WriteRow(const std::uint8_t* rgb) {
  if (rowsWritten_ >= scaled_.height) return;
  std::uint8_t* p = start_ + rowsWritten_++ * rowStep_;
  const GammaTable& t = gamma_;
  if (bitmap_->Format() == PixelFormat::Rgb565) {
    for (int x = 0; x < scaled_.width; ++x, rgb += 3, p += pixelStep_) {
      // Five, six and five bits, low byte first: table values 255, 0, 0 give 0xF800, stored as 00
      // F8.
      const unsigned value = (t[rgb[0]] >> 3) << 11 | (t[rgb[1]] >> 2) << 5 | t[rgb[2]] >> 3;
      p[0] = static_cast<std::uint8_t>(value);
      p[1] = static_cast<std::uint8_t>(value >> 8);
    }
  } else {
    for (int x = 0; x < scaled_.width; ++x, rgb += 3, p += pixelStep_) {
      // Blue comes first in the bitmap, red last.
      p[0] = t[rgb[2]];
      p[1] = t[rgb[1]];
      p[2] = t[rgb[0]];
    }
  }
}

}  // namespace tovin
