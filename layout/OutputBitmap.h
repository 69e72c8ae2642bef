#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "layout/GammaTable.h"
#include "platform/Bitmap.h"

namespace tovin {

struct ImageSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// The size a picture is shown at: the source size when it fits both limits, else scaled down
// (keeping its proportions, truncating) until it fits.
ImageSize ScaledSize(ImageSize source, int maxWidth, int maxHeight);

// The bitmap one decode writes: the scaled picture turned by the rotation (0, 900, 1800, 2700;
// any other value is 0). Rows of the scaled picture arrive top first as red, green, blue bytes
// and are written through the gamma table in the bitmap's pixel format, so that at 900 the
// picture's top edge ends up on the left, at 1800 at the bottom and at 2700 on the right.
class OutputBitmap {
 public:
  OutputBitmap(ImageSize scaled, int rotation, PixelFormat format, const GammaTable& gamma);

  ImageSize Scaled() const { return scaled_; }
  PixelFormat Format() const { return bitmap_->Format(); }
  // Writes the next row of the scaled picture; rows beyond its height are ignored.
  void WriteRow(const std::uint8_t* rgb);
  // The bitmap; rows never written stay black.
  std::unique_ptr<Bitmap> Release() { return std::move(bitmap_); }

 private:
  ImageSize scaled_;
  std::unique_ptr<Bitmap> bitmap_;
  const GammaTable& gamma_;
  std::uint8_t* start_ = nullptr;
  std::ptrdiff_t pixelStep_ = 0;
  std::ptrdiff_t rowStep_ = 0;
  int rowsWritten_ = 0;
};

}  // namespace tovin
