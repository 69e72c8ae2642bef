#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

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
