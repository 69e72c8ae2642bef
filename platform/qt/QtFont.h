#pragma once

#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/DrawingSurface.h"

namespace tovin {

// A font of the Qt surfaces. Advances are whole pixels (no kerning, no shaping where the script
// needs none, full hinting), so a run drawn piece by piece at measured positions looks exactly
// like the run drawn whole. Characters that need no shaping are measured once each and cached;
// a run with any other character is laid out as a whole.
class QtFont : public SurfaceFont {
 public:
  explicit QtFont(const FontRequest& request);

  const QFont& Font() const { return font_; }
  const TextMetrics& Metrics() const { return metrics_; }
  bool Antialiased() const { return Request().quality != FontQuality::NonAntialiased; }

  // Cumulative extents of the run, one per character (see DrawingSurface::MeasureText).
  TextExtent Measure(std::u16string_view text, int maxExtent, std::span<int> extents) const;

 private:
  // Advance of a character that needs no shaping, or kComplex.
  int SimpleAdvance(char16_t c) const;
  void MeasureLaidOut(std::u16string_view text, std::span<int> extents) const;

  static constexpr std::int16_t kUnknown = -1;
  static constexpr std::int16_t kComplex = -2;
  using Page = std::array<std::int16_t, 256>;

  QFont font_;
  TextMetrics metrics_;
  mutable std::array<std::unique_ptr<Page>, 256> advances_;
};

}  // namespace tovin
