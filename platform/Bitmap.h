#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tovin {

// The two pixel layouts of decoded pictures, chosen from the screen's colour depth.
enum class PixelFormat {
  Rgb565,  // 16 bits little-endian: red 0xF800, green 0x07E0, blue 0x001F
  Bgr888,  // 24 bits: blue, green, red bytes
};

// A picture in our own pixel buffer, rows top to bottom, each row padded to a multiple of four
// bytes as device-independent bitmaps are.
class Bitmap {
 public:
  Bitmap(int width, int height, PixelFormat format);

  // 16-bit pixels on a 16-bit screen, 24-bit everywhere else.
  static PixelFormat FormatForScreen(int bitsPerPixel);

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelFormat Format() const { return format_; }
  int BytesPerPixel() const { return format_ == PixelFormat::Rgb565 ? 2 : 3; }
  int BytesPerLine() const { return bytesPerLine_; }

  std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * bytesPerLine_; }
  const std::uint8_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * bytesPerLine_;
  }
  std::span<const std::uint8_t> Pixels() const { return pixels_; }

  // Writes one pixel given as red, green, blue (reduced to 5-6-5 by truncation).
  void SetPixel(int x, int y, int red, int green, int blue);

 private:
  int width_;
  int height_;
  PixelFormat format_;
  int bytesPerLine_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace tovin
