#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ImageDecoder.h"

namespace tovin::testing {

// A PNG as libpng takes it: raw rows in the file's colour type and bit depth.
struct PngPicture {
  int width = 1;
  int height = 1;
  int colourType = 2;  // PNG_COLOR_TYPE_RGB
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint8_t> rows;                // height rows of packed samples, big-endian 16-bit
  std::vector<std::uint8_t> palette;             // red, green, blue per entry
  std::vector<std::uint8_t> transparency;        // tRNS: alpha per palette entry
  std::optional<std::uint16_t> transparentGrey;  // tRNS of a grey picture
  // bKGD: the palette index, or the grey value, or red, green, blue in the file's bit depth.
  std::optional<std::vector<std::uint16_t>> background;
};

std::string EncodePng(const PngPicture& picture);
// An 8-bit RGB (or RGBA) PNG whose pixels come from colour(x, y) as {r, g, b, a}.
std::string EncodePng(int width, int height, bool alpha,
                      const std::function<std::vector<int>(int x, int y)>& colour);

// A JPEG of 1 (grey), 3 (RGB) or 4 (CMYK, stored as YCCK when ycck) components from
// colour(x, y). Four components are given as the library takes them and written with its Adobe
// segment; it inverts nothing.
std::string EncodeJpeg(int width, int height,
                       const std::function<std::vector<int>(int x, int y)>& colour,
                       int components = 3, bool progressive = false, int quality = 90,
                       bool ycck = false);

// Bytes of a picture read in pieces of at most piece bytes.
class MemoryBytes final : public ImageBytes {
 public:
  explicit MemoryBytes(std::string bytes, int piece = 1 << 30)
      : bytes_(std::move(bytes)), piece_(piece) {}
  int Read(std::uint8_t* out, int n) override;

 private:
  std::string bytes_;
  std::size_t used_ = 0;
  int piece_;
};

}  // namespace tovin::testing
