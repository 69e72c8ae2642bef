#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"

namespace tovin {

class DrawingSurface;

// The bytes of one picture, read front to back.
class ImageBytes {
 public:
  virtual ~ImageBytes() = default;
  // Copies up to n bytes; fewer only at the end of the picture.
  virtual int Read(std::uint8_t* out, int n) = 0;
};

// The bytes of a picture held whole in memory.
class HeldImageBytes final : public ImageBytes {
 public:
  explicit HeldImageBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int Read(std::uint8_t* out, int n) override {
    std::size_t count = std::min(bytes_.size() - used_, static_cast<std::size_t>(std::max(n, 0)));
    if (count > 0) std::memcpy(out, bytes_.data() + used_, count);
    used_ += count;
    return static_cast<int>(count);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = 0;
};

// A picture decoded for the screen: its size once scaled (before rotation) and, when it was
// decoded for a surface, the bitmap already in the rotation it is shown in.
struct DecodedImage {
  std::unique_ptr<Bitmap> bitmap;
  int width = 0;
  int height = 0;
};

// Turns picture bytes ("image/jpeg", "image/png") into bitmaps. Readers sit below the code that
// decodes, so whoever opens a book hands them one; a reader without one draws no pictures.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // Scales the picture down to fit the limits (never up) and turns it by the rotation (tenths of
  // a degree). Without a surface only the scaled size is computed. No bitmap when it fails.
  virtual DecodedImage Decode(std::u16string_view contentType, ImageBytes& bytes,
                              DrawingSurface* surface, int maxWidth, int maxHeight,
                              int rotation) const = 0;
};

}  // namespace tovin
