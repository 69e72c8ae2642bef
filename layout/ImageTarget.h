#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/ImageDecoder.h"
#include "layout/OutputBitmap.h"
#include "layout/Resampler.h"

namespace tovin {

// The largest pictures decoded: more pixels than this, or decoded rows of more bytes, are
// refused before anything is allocated for them.
inline constexpr std::int64_t kMaxImagePixels = 100'000'000;
inline constexpr std::int64_t kMaxImageBytes = 400'000'000;

bool ImageSizeAllowed(std::int64_t width, std::int64_t height, int bytesPerPixel);

// What one decode asks for.
struct ImageRequest {
  DrawingSurface* surface = nullptr;  // none: only the scaled size is wanted
  int maxWidth = 0;
  int maxHeight = 0;
  int rotation = 0;
  GammaTable gamma{};
  // Without a surface: the depth of the bitmap wanted (0: only the size is) and the colour
  // transparent parts are laid onto.
  int bitsPerPixel = 0;
  Colour backColour = 0;
};

// Where the decoded rows of a picture go: straight to the output bitmap when they need neither
// scaling nor compositing, else through a resampler.
class ImageTarget {
 public:
  explicit ImageTarget(const ImageRequest& request) : request_(request) {}

  // Sets up for a source of this size, rows with alpha laid onto background when it is given.
  // False when nothing is to be decoded: no surface, nothing left after scaling, or a picture
  // too large.
  bool Begin(ImageSize source, std::optional<Colour> background);
  // Takes the next source row (3 bytes per pixel, 4 with alpha).
  void AddRow(const std::uint8_t* row);
  // The picture as far as it was decoded; no bitmap when Begin made none.
  DecodedImage Finish();

 private:
  const ImageRequest& request_;
  ImageSize scaled_;
  std::unique_ptr<OutputBitmap> out_;
  std::unique_ptr<Resampler> resampler_;
};

}  // namespace tovin
