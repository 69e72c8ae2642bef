#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/DrawingSurface.h"
#include "platform/qt/GlyphBlend.h"
#include "platform/qt/ShapedWords.h"

namespace tovin {

// A font of the Qt surfaces. Characters of scripts that need no shaping are measured once each
// (whole pixels: full hinting, no kerning) and drawn one glyph each at the measured positions,
// never joined into ligatures, as the layout promised; a character the face lacks is drawn in
// the fallback face Qt finds for it. A run with any other character (marks, right-to-left and
// other shaped scripts) is measured and drawn as laid out by Qt.
class QtFont : public SurfaceFont {
 public:
  explicit QtFont(const FontRequest& request);

  const QFont& Font() const { return font_; }
  // The font text is drawn in: the underline and the strike are drawn once along a whole run,
  // widened spaces included, as Qt's own would be drawn piece by piece, and for glyph runs on a
  // moved painter in the wrong place.
  const QFont& DrawnFont() const { return drawn_; }
  // The drawn font for runs Qt lays out: shaped, and ordered by direction, which the font of
  // the characters drawn one each (that prefers no shaping) would leave undone.
  const QFont& ShapedFont() const { return shaped_; }
  // The words of shaped runs, measured and drawn in the shaped font.
  const ShapedWords& Shaped() const { return words_; }
  const QRawFont& RawFont() const { return raw_; }
  const TextMetrics& Metrics() const { return metrics_; }
  bool Antialiased() const { return Request().quality != FontQuality::NonAntialiased; }

  // Cumulative extents of the run, one per character (see DrawingSurface::MeasureText).
  TextExtent Measure(std::u16string_view text, int maxExtent, std::span<int> extents) const;

  // Whether every character of the run is drawn as a glyph of its own.
  bool DrawsPerCharacter(std::u16string_view text) const;
  // The character's glyph in this face; 0 when the face lacks it (or it needs shaping).
  std::uint32_t GlyphIndex(char16_t c) const { return GlyphOf(c).index; }
  // How the face's glyphs cover pixels, for blending them without Qt.
  GlyphCoverageCache& Coverage() const { return coverage_; }
  // How the glyph the character is drawn with covers pixels, when it can be blended: a small
  // capital is the capital of a smaller face. nullptr when Qt must draw the character.
  const GlyphCoverage* BlendedGlyph(char16_t c) const;
  // Where the underline and the strike lie below the baseline, and how thick they are.
  struct Strokes {
    int underline = 0;
    int strike = 0;
    int thickness = 1;
  };
  const Strokes& Lines() const { return strokes_; }

 private:
  static constexpr std::int16_t kUnknown = -1;
  static constexpr std::int16_t kShaped = -2;
  struct Glyph {
    std::int16_t advance = kUnknown;  // kShaped for characters measured with their run
    std::uint32_t index = 0;
  };
  using Page = std::array<Glyph, 256>;

  const Glyph& GlyphOf(char16_t c) const;

  QFont font_;
  QFont drawn_;
  QFont shaped_;
  ShapedWords words_;
  QRawFont raw_;
  TextMetrics metrics_;
  Strokes strokes_;
  std::unique_ptr<QtFont> small_;  // small caps: the face of the small capitals
  mutable std::array<std::unique_ptr<Page>, 256> glyphs_;
  mutable GlyphCoverageCache coverage_;
};

}  // namespace tovin
