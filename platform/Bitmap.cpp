/*
 * Holds decoded pictures as rows of 16-bit or 24-bit pixels in one zeroed buffer. The constructor
 * fixes the row stride that the row access in SetPixel depends on; negative sizes become empty
 * pictures.
 */
#include "platform/Bitmap.h"

#include <algorithm>

namespace tovin {

Bitmap::Bitmap(int width, int height, PixelFormat format)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format) {
  // Rounds up to a multiple of four: 5 pixels of 3 bytes take 15 bytes and get a 16-byte row.
  bytesPerLine_ = (width_ * BytesPerPixel() + 3) & ~3;
  pixels_.assign(static_cast<std::size_t>(bytesPerLine_) * height_, 0);
}

PixelFormat Bitmap::FormatForScreen(int bitsPerPixel) {
  return bitsPerPixel == 16 ? PixelFormat::Rgb565 : PixelFormat::Bgr888;
}

void Bitmap::SetPixel(int x, int y, int red, int green, int blue) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = Row(y) + x * BytesPerPixel();
  if (format_ == PixelFormat::Rgb565) {
    // Red 255, green 128, blue 0 becomes 0xFC00, stored low byte first.
    auto value = static_cast<std::uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) |
                                            ((blue & 0xF8) >> 3));
    p[0] = static_cast<std::uint8_t>(value & 0xFF);
    p[1] = static_cast<std::uint8_t>(value >> 8);
  } else {
    p[0] = static_cast<std::uint8_t>(blue);
    p[1] = static_cast<std::uint8_t>(green);
    p[2] = static_cast<std::uint8_t>(red);
  }
}

}  // namespace tovin
