#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "layout/OutputBitmap.h"
#include "platform/DrawingSurface.h"

namespace tovin {

// Scales rows of a picture down by box filtering over areas: every output pixel is the
// overlap-weighted sum of the source pixels under it, then reduced to the bitmap's colour depth
// with Floyd-Steinberg error diffusion (rows scanned alternately left to right and right to
// left). Rows with alpha are laid onto the background first.
class Resampler {
 public:
  // source is the size of the rows fed (3 bytes per pixel, or 4 with alpha when background is
  // given); the output goes to out at its scaled size.
  Resampler(ImageSize source, std::optional<Colour> background, OutputBitmap& out);

  // Takes the next source row; writes each output row as soon as it is complete.
  void AddRow(const std::uint8_t* row);

 private:
  // Where source pixel k meets output pixel j, and for how long; the same for every row.
  struct Overlap {
    std::int32_t source;
    std::int32_t output;
    std::int64_t weight;
  };
  template <bool kAlpha>
  void SumRow(const std::uint8_t* row);
  void EmitRow();

  OutputBitmap& out_;
  std::int64_t ws_, hs_, wd_, hd_;
  std::int64_t area_;
  std::uint64_t reciprocal_;  // 2^32 / area
  int masks_[3];
  std::optional<Colour> background_;
  std::vector<Overlap> overlaps_;
  std::vector<std::int64_t> accumulator_;
  std::vector<std::int64_t> rowSums_;
  // Errors of the row being emitted and of the next, one pixel of margin on each side.
  std::vector<std::int64_t> errors_;
  std::vector<std::int64_t> nextErrors_;
  std::vector<std::uint8_t> levels_;
  std::int64_t sourceRow_ = 0;
  std::int64_t outputRow_ = 0;
  bool leftToRight_ = true;
};

}  // namespace tovin
