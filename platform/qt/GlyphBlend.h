#pragma once

#include <QImage>
#include <QRawFont>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;

namespace tovin {

// How much of each pixel a glyph covers, read once from Qt's own drawing of it (black on white)
// so that it is exactly what Qt's raster engine would blend.
struct GlyphCoverage {
  int left = 0;  // from the pen position
  int top = 0;   // from the baseline, negative above it
  int width = 0;
  int height = 0;
  int stride = 0;                   // bytes a row: width and at least four zeros more
  std::vector<std::uint8_t> alpha;  // stride * height, rows top first
};

// The coverage of one face's glyphs, read on first use.
class GlyphCoverageCache {
 public:
  GlyphCoverageCache(const QRawFont& font, bool antialiased)
      : font_(font), antialiased_(antialiased) {}

  // nullptr when the glyph cannot be blended here: drawn in colours (subpixel text) or larger
  // than the sheet it is read from.
  const GlyphCoverage* Find(std::uint32_t glyph);

 private:
  std::unique_ptr<GlyphCoverage> Read(std::uint32_t glyph) const;

  QRawFont font_;
  bool antialiased_;
  std::unordered_map<std::uint32_t, std::unique_ptr<GlyphCoverage>> glyphs_;
};

// The pixels a painter paints, when glyphs may be blended straight into them: the raster engine
// on a 32-bit opaque or premultiplied image, opaque painting in source-over mode, moved by whole
// pixels only, clipped to one rectangle at most. Qt blends text one pixel at a time; a page's text
// is most of its paint.
struct GlyphTarget {
  QImage* image = nullptr;
  QPoint offset;  // device position of the painter's origin
  QRect clip;     // device pixels that may be painted

  // The painter's target, clipped as the painter, its engine and the image clip; nothing when Qt
  // must draw.
  static std::optional<GlyphTarget> Of(QPainter& painter);

  // Blends the glyph's coverage in colour with its pen position at (x, y), painter coordinates,
  // with Qt's arithmetic.
  void Blend(const GlyphCoverage& glyph, int x, int y, QRgb colour) const;
  // Paints the rectangle, painter coordinates, in an opaque colour, as Qt fills it.
  void Fill(const QRect& rect, QRgb colour) const;
};

}  // namespace tovin
