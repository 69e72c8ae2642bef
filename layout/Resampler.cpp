#include "layout/Resampler.h"

#include <algorithm>

namespace tovin {

Resampler::Resampler(ImageSize source, std::optional<Colour> background, OutputBitmap& out)
    : out_(out),
      ws_(source.width),
      hs_(source.height),
      wd_(out.Scaled().width),
      hd_(out.Scaled().height),
      area_(ws_ * hs_),
      reciprocal_((std::uint64_t{1} << 32) / static_cast<std::uint64_t>(area_)),
      masks_{0xFF, 0xFF, 0xFF},
      background_(background),
      accumulator_(static_cast<std::size_t>(3 * wd_)),
      rowSums_(static_cast<std::size_t>(3 * wd_)),
      errors_(static_cast<std::size_t>(3 * (wd_ + 2))),
      nextErrors_(static_cast<std::size_t>(3 * (wd_ + 2))),
      levels_(static_cast<std::size_t>(3 * wd_)) {
  std::int64_t position = 0, sourceEnd = wd_, outputEnd = ws_;
  for (std::int64_t k = 0, j = 0; k < ws_ && j < wd_;) {
    const std::int64_t end = std::min(sourceEnd, outputEnd);
    overlaps_.push_back(
        {static_cast<std::int32_t>(k), static_cast<std::int32_t>(j), end - position});
    position = end;
    if (end == sourceEnd) ++k, sourceEnd += wd_;
    if (end == outputEnd) ++j, outputEnd += ws_;
  }
  if (out.Format() == PixelFormat::Rgb565) {
    masks_[0] = 0xF8;
    masks_[1] = 0xFC;
    masks_[2] = 0xF8;
  }
}

// Source pixel k covers [k wd, (k + 1) wd) and output pixel j covers [j ws, (j + 1) ws); each
// output pixel gets the source values weighted by their overlap.
template <bool kAlpha>
void Resampler::SumRow(const std::uint8_t* row) {
  std::fill(rowSums_.begin(), rowSums_.end(), 0);
  constexpr int kStep = kAlpha ? 4 : 3;
  const int back[3] = {RedOf(background_.value_or(0)), GreenOf(background_.value_or(0)),
                       BlueOf(background_.value_or(0))};
  for (const Overlap& overlap : overlaps_) {
    const std::uint8_t* pixel = row + static_cast<std::ptrdiff_t>(overlap.source) * kStep;
    std::int64_t* sums = &rowSums_[static_cast<std::size_t>(3 * overlap.output)];
    for (int c = 0; c < 3; ++c) {
      int value = pixel[c];
      if constexpr (kAlpha) value = (back[c] * (255 - pixel[3]) + value * pixel[3]) >> 8;
      sums[c] += value * overlap.weight;
    }
  }
}

// Source row k covers [k hd, (k + 1) hd) and output row j covers [j hs, (j + 1) hs): a source row
// that crosses the end of an output row completes it and starts the next with the rest.
void Resampler::AddRow(const std::uint8_t* row) {
  if (outputRow_ >= hd_) return;
  if (background_)
    SumRow<true>(row);
  else
    SumRow<false>(row);
  std::int64_t position = sourceRow_ * hd_;
  const std::int64_t rowEnd = position + hd_;
  ++sourceRow_;
  while (position < rowEnd && outputRow_ < hd_) {
    const std::int64_t outputEnd = (outputRow_ + 1) * hs_;
    const std::int64_t end = std::min(rowEnd, outputEnd);
    const std::int64_t weight = end - position;
    for (std::size_t i = 0; i < accumulator_.size(); ++i) accumulator_[i] += rowSums_[i] * weight;
    position = end;
    if (end == outputEnd) {
      EmitRow();
      std::fill(accumulator_.begin(), accumulator_.end(), 0);
      ++outputRow_;
    }
  }
}

// Each completed sum has weight area_; its level is found with the fixed-point reciprocal, cut to
// the channel's depth, and what was cut off goes to the neighbours in Floyd-Steinberg shares.
void Resampler::EmitRow() {
  const std::int64_t top = 256 * area_ - 1;
  const int d = leftToRight_ ? 1 : -1;
  for (std::int64_t n = 0; n < wd_; ++n) {
    const std::int64_t j = leftToRight_ ? n : wd_ - 1 - n;
    for (int c = 0; c < 3; ++c) {
      // Errors are indexed one pixel to the right for the margin.
      const std::size_t at = static_cast<std::size_t>(3 * (j + 1) + c);
      const std::int64_t value = std::clamp(
          accumulator_[static_cast<std::size_t>(3 * j + c)] + errors_[at], std::int64_t{0}, top);
      const std::int64_t level =
          static_cast<std::int64_t>((static_cast<std::uint64_t>(value) * reciprocal_) >> 32) &
          masks_[c];
      const std::int64_t error = value - level * area_;
      errors_[at + 3 * d] += (error * 7) >> 4;
      nextErrors_[at - 3 * d] += (error * 3) >> 4;
      nextErrors_[at] += (error * 5) >> 4;
      nextErrors_[at + 3 * d] += error >> 4;
      levels_[static_cast<std::size_t>(3 * j + c)] = static_cast<std::uint8_t>(level);
    }
  }
  out_.WriteRow(levels_.data());
  errors_.swap(nextErrors_);
  std::fill(nextErrors_.begin(), nextErrors_.end(), 0);
  leftToRight_ = !leftToRight_;
}

}  // namespace tovin
