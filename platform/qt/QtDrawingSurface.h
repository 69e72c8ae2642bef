#pragma once

#include <QList>
#include <QPainter>
#include <QPointF>
#include <memory>
#include <optional>

#include "platform/DrawingSurface.h"
#include "platform/qt/GlyphBlend.h"

class QPaintDevice;

namespace tovin {

class QtFont;

// The drawing surface on a widget or an image, painted with QPainter.
//
// Quarter-turned text: the page mapper moves the reference point of text at 900, 1800 and 2700
// by one pixel, as GDI's placement of turned text needs. This surface turns the cell about the
// reference point moved by (1, 1), (0, -1) and (-1, 0) respectively, which undoes that move, so
// text drawn through the mapper covers exactly the window pixels of its page rectangle.
//
// Text on an image is blended into its pixels without the painter where that gives Qt's own
// pixels (see GlyphTarget); the painter's transform and clip are read for it once, when text is
// first drawn, so a caller keeps them while the surface lives.
class QtDrawingSurface : public DrawingSurface {
 public:
  // Paints on the device for the surface's lifetime.
  explicit QtDrawingSurface(QPaintDevice& device);
  // Paints with a painter that is already active (a widget's paint event).
  explicit QtDrawingSurface(QPainter& painter);
  // Measures only; drawing calls do nothing.
  QtDrawingSurface();
  ~QtDrawingSurface() override;

  std::unique_ptr<SurfaceFont> CreateFont(const FontRequest& request) override;
  const SurfaceFont* SelectFont(const SurfaceFont* font) override;
  TextMetrics GetTextMetrics() override;
  TextExtent MeasureText(std::u16string_view text, int maxExtent, std::span<int> extents) override;
  void SetTextColour(Colour colour) override { text_ = colour; }
  void SetBackColour(Colour colour) override { back_ = colour; }
  Colour BackColour() const override { return back_; }
  void SetOpaqueBackground(bool opaque) override { opaque_ = opaque; }
  void SetPenColour(Colour colour) override { pen_ = colour; }
  Colour PenColour() const override { return pen_; }
  void TextOut(int x, int y, unsigned options, const Rect* clip, std::u16string_view text,
               std::span<const int> advances) override;
  void FillRect(const Rect& rect, Colour colour) override;
  void Polyline(std::span<const Point> points) override;
  void CopyBitmap(const Bitmap& bitmap, int sourceX, int sourceY, int x, int y, int width,
                  int height) override;
  int PixelsPerInch() override;
  int ScreenBitsPerPixel() override;

 private:
  const QtFont& Selected() const;
  // positions: where each character starts in the order of the text, and where the run ends;
  // a right-to-left run stands mirrored, its first character at the right.
  void DrawGlyphs(const QtFont& font, std::u16string_view text, std::span<const int> positions,
                  int ascent, bool rightToLeft);
  bool BlendGlyphs(const QtFont& font, const QList<quint32>& glyphs, const QList<QPointF>& points);
  // Draws the run straight into the image, where every glyph of it can be blended there; false,
  // with nothing drawn, when the painter must draw it.
  bool BlendRun(const QtFont& font, QPoint at, unsigned options, const Rect* clip,
                std::u16string_view text, std::span<const int> positions);
  const GlyphTarget* Target();
  // TextOut's extents and positions, kept between runs.
  std::vector<int> natural_;
  std::vector<int> positions_;
  std::vector<const GlyphCoverage*> blended_;
  std::optional<GlyphTarget> target_;
  bool targetRead_ = false;

  std::unique_ptr<QPainter> ownPainter_;
  QPainter* painter_ = nullptr;
  QPaintDevice* device_ = nullptr;
  std::unique_ptr<QtFont> defaultFont_;
  const QtFont* selected_ = nullptr;
  Colour text_ = 0;
  Colour back_ = 0xFFFFFF;
  Colour pen_ = 0;
  bool opaque_ = true;
};

}  // namespace tovin
