#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/Geometry.h"

namespace tovin {

class Bitmap;

// A colour as the settings store keeps it: 0x00BBGGRR.
using Colour = std::uint32_t;

inline constexpr Colour MakeColour(int red, int green, int blue) {
  return static_cast<Colour>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
inline constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
inline constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
inline constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// How glyph edges are smoothed; the numbers are the font qualities the settings speak of.
enum class FontQuality : int { NonAntialiased = 3, Antialiased = 4, ClearType = 5 };

// Everything that makes a font: the cache creates one per distinct request.
struct FontRequest {
  std::u16string face;
  int height = 12;   // character height in pixels (the em size, no internal leading)
  int weight = 400;  // 400 regular, 700 bold
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool smallCaps = false;  // lower-case letters as smaller capitals
  int escapement = 0;      // text direction in tenths of a degree, counter-clockwise
  FontQuality quality = FontQuality::NonAntialiased;

  bool Bold() const { return weight >= 600; }
  friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

// A font made by a surface. Surfaces of one kind share their fonts; a surface ignores a font it
// did not make, as selecting a font that failed to be created changes nothing.
class SurfaceFont {
 public:
  explicit SurfaceFont(FontRequest request) : request_(std::move(request)) {}
  virtual ~SurfaceFont() = default;
  SurfaceFont(const SurfaceFont&) = delete;
  SurfaceFont& operator=(const SurfaceFont&) = delete;

  const FontRequest& Request() const { return request_; }

 private:
  FontRequest request_;
};

struct TextMetrics {
  int ascent = 0;
  int descent = 0;
  int externalLeading = 0;

  int Height() const { return ascent + descent + externalLeading; }
  friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

// The answer of a measurement: how many characters fit into the width limit, and the size of
// the whole run (not only of the part that fits).
struct TextExtent {
  int fit = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

// A width limit that every run fits.
inline constexpr int kNoExtentLimit = 0x7FFFFFFF;

// Options of TextOut.
inline constexpr unsigned kTextOpaque = 2;   // fill the clip rectangle with the background colour
inline constexpr unsigned kTextClipped = 4;  // draw nothing outside the clip rectangle
// The run reads from right to left: its characters and advances come in the order of the text,
// the first drawn at the right end of the run, and mirrored characters (brackets) mirrored.
inline constexpr unsigned kTextRightToLeft = 8;

// What the layout and painting code draws on: a window, an image, or a recorder in tests.
// Coordinates are device pixels of the unrotated surface; rotation is a property of the font.
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // Makes a font; nothing when the request cannot be served.
  virtual std::unique_ptr<SurfaceFont> CreateFont(const FontRequest& request) = 0;
  // Selects a font for measuring and drawing and answers the one selected before; nullptr stands
  // for the surface's own default font. A font of another kind of surface changes nothing.
  virtual const SurfaceFont* SelectFont(const SurfaceFont* font) = 0;
  // Metrics of the selected font.
  virtual TextMetrics GetTextMetrics() = 0;
  // Measures a run in the selected font, unrotated. fit counts the leading characters whose
  // cumulative extent does not exceed maxExtent; extents[k] receives the extent of the first
  // k + 1 characters for every k below min(text.size(), extents.size()).
  virtual TextExtent MeasureText(std::u16string_view text, int maxExtent,
                                 std::span<int> extents) = 0;

  virtual void SetTextColour(Colour colour) = 0;
  virtual void SetBackColour(Colour colour) = 0;
  // The background colour set last; pictures with transparency are laid onto it.
  virtual Colour BackColour() const = 0;
  // Opaque mode fills the cells of drawn text with the background colour; transparent does not.
  virtual void SetOpaqueBackground(bool opaque) = 0;
  virtual void SetPenColour(Colour colour) = 0;
  virtual Colour PenColour() const = 0;

  // Draws a run in the selected font with its reference point (x, y) at the top left of the
  // first character cell, along the font's escapement. advances, when not empty, gives the
  // distance from each character to the next (one per character); otherwise the font's own
  // advances apply. With kTextOpaque the clip rectangle is filled with the background colour
  // first (also with no text); with kTextClipped nothing is drawn outside it.
  virtual void TextOut(int x, int y, unsigned options, const Rect* clip, std::u16string_view text,
                       std::span<const int> advances) = 0;
  virtual void FillRect(const Rect& rect, Colour colour) = 0;
  // Connected lines through the points in the pen colour, one pixel wide; the last point itself
  // is not painted.
  virtual void Polyline(std::span<const Point> points) = 0;
  // Copies width x height pixels from (sourceX, sourceY) of the bitmap to (x, y); the parts
  // outside the bitmap are left alone.
  virtual void CopyBitmap(const Bitmap& bitmap, int sourceX, int sourceY, int x, int y, int width,
                          int height) = 0;

  virtual int PixelsPerInch() = 0;
  // The colour depth of the screen, which chooses the pixel layout of decoded pictures.
  virtual int ScreenBitsPerPixel() = 0;
};

}  // namespace tovin
