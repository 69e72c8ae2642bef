/*
 * Draws text, lines, rectangles and bitmaps through a QPainter and measures text with the selected
 * font. A text run is tried first as a direct blend into the image; failing that, the painter
 * draws it, glyph by glyph or as shaped by the font. The blending methods check everything before
 * they touch a pixel, so after a refusal the painter can still draw all of it. Buffers such as
 * positions_ and blended_ are reused from run to run and hold good only within one TextOut.
 */
#include "platform/qt/QtDrawingSurface.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtFont.h"

namespace tovin {

namespace {

// The pivot of quarter-turned text relative to its reference point (see the header).
QPoint PivotOffset(int escapement) {
  switch (escapement) {
    case 900:
      return {1, 1};
    case 1800:
      return {0, -1};
    case 2700:
      return {-1, 0};
    default:
      return {0, 0};
  }
}

// The last point of a line, moved one pixel back toward the start along the longer axis, so
// that the end point itself is left out as GDI leaves it out.
QPoint EndBefore(QPoint from, QPoint to) {
  // From (0, 0) to (10, 4) the result is (9, 4): x goes back by one and y is 9 * 4 / 10 = 3.6,
  // rounded. The points must differ, or the division would be by zero; Polyline drops repeated end
  // points first.
  const int dx = to.x() - from.x(), dy = to.y() - from.y();
  if (std::abs(dx) >= std::abs(dy)) {
    const int x = to.x() - (dx > 0 ? 1 : -1);
    return {x, from.y() + static_cast<int>(std::lround(double(x - from.x()) * dy / dx))};
  }
  const int y = to.y() - (dy > 0 ? 1 : -1);
  return {from.x() + static_cast<int>(std::lround(double(y - from.y()) * dx / dy)), y};
}

QImage::Format QtFormat(PixelFormat format) {
  // Every format other than Rgb565 is taken as three bytes a pixel, blue first.
  return format == PixelFormat::Rgb565 ? QImage::Format_RGB16 : QImage::Format_BGR888;
}

FontRequest DefaultRequest() {
  FontRequest request;
  request.height = 16;
  request.weight = 700;
  return request;
}

}  // namespace

// The second initialiser reads the first, so ownPainter_ must be declared before painter_.
QtDrawingSurface::QtDrawingSurface(QPaintDevice& device)
    : ownPainter_(std::make_unique<QPainter>(&device)),
      painter_(ownPainter_.get()),
      device_(&device) {}

QtDrawingSurface::QtDrawingSurface(QPainter& painter)
    : painter_(&painter), device_(painter.device()) {}

// Without a painter the drawing calls return at once; text can still be measured.
QtDrawingSurface::QtDrawingSurface() = default;

QtDrawingSurface::~QtDrawingSurface() = default;

std::unique_ptr<SurfaceFont> QtDrawingSurface::CreateFont(const FontRequest& request) {
  return std::make_unique<QtFont>(request);
}

const QtFont& QtDrawingSurface::Selected() const {
  if (selected_) return *selected_;
  if (!defaultFont_)
    const_cast<QtDrawingSurface*>(this)->defaultFont_ = std::make_unique<QtFont>(DefaultRequest());
  return *defaultFont_;
}

// Returns nullptr when the default font was in use, so handing the result back restores either
// state. A font that is not a QtFont leaves the selection as it was. Only the pointer is kept, so
// a font must be deselected before it is destroyed.
const SurfaceFont* QtDrawingSurface::SelectFont(const SurfaceFont* font) {
  const SurfaceFont* previous = selected_;
  if (!font) {
    selected_ = nullptr;
  } else if (auto* qtFont = dynamic_cast<const QtFont*>(font)) {
    selected_ = qtFont;
  }
  return previous;
}

TextMetrics QtDrawingSurface::GetTextMetrics() { return Selected().Metrics(); }

TextExtent QtDrawingSurface::MeasureText(std::u16string_view text, int maxExtent,
                                         std::span<int> extents) {
  return Selected().Measure(text, maxExtent, extents);
}

void QtDrawingSurface::TextOut(int x, int y, unsigned options, const Rect* clip,
                               std::u16string_view text, std::span<const int> advances) {
  if (!painter_) return;
  if ((options & kTextOpaque) && clip) painter_->fillRect(ToQRect(*clip), ToQColor(back_));
  if (text.empty()) return;

  const QtFont& font = Selected();
  // One advance per character is needed; a shorter list is dropped as a whole and the font's
  // extents are used.
  if (advances.size() < text.size()) advances = {};
  // The font's own extents where no advances are given; a run of many looks on a line draws
  // many short runs, so each costs no more than it must.
  const bool perCharacter = font.DrawsPerCharacter(text);
  natural_.resize(text.size());
  if (advances.empty()) font.Measure(text, kNoExtentLimit, natural_);
  // Where each character starts, and where the run ends: at the given advances, else at the
  // font's own.
  positions_.assign(text.size() + 1, 0);
  // Advances 5, 7, 6 give positions 0, 5, 12, 18; the extents are cumulative already and only move
  // up one place.
  for (std::size_t i = 0; i < text.size(); ++i)
    positions_[i + 1] = advances.empty() ? natural_[i] : positions_[i] + advances[i];
  const std::span<const int> positions = positions_;
  if (BlendRun(font, QPoint(x, y), options, clip, text, positions)) return;

  painter_->save();
  if ((options & kTextClipped) && clip) painter_->setClipRect(ToQRect(*clip), Qt::IntersectClip);
  const int escapement = font.Request().escapement;
  // Moving before turning puts the centre of the turn at the pivot. Qt turns clockwise for
  // positive angles, so an escapement of 900, in tenths of a degree, becomes -90. From here on (0,
  // 0) is the top left corner of the text.
  painter_->translate(QPoint(x, y) + PivotOffset(escapement));
  if (escapement) painter_->rotate(-escapement / 10.0);
  if (opaque_ && !(options & kTextOpaque))
    painter_->fillRect(QRect(0, 0, positions.back(), font.Metrics().Height()), ToQColor(back_));
  painter_->setFont(font.DrawnFont());
  painter_->setPen(ToQColor(text_));
  painter_->setRenderHint(QPainter::TextAntialiasing, font.Antialiased());
  const int ascent = font.Metrics().ascent;
  const bool rightToLeft = options & kTextRightToLeft;
  if (perCharacter)
    DrawGlyphs(font, text, positions, ascent, rightToLeft);
  else
    font.Shaped().Draw(*painter_, text, positions, ascent, rightToLeft);
  if (font.Font().underline() || font.Font().strikeOut()) {
    const QFontMetrics metrics(font.Font());
    const int thickness = std::max(1, metrics.lineWidth());
    if (font.Font().underline())
      painter_->fillRect(QRect(0, ascent + metrics.underlinePos(), positions.back(), thickness),
                         ToQColor(text_));
    if (font.Font().strikeOut())
      painter_->fillRect(QRect(0, ascent - metrics.strikeOutPos(), positions.back(), thickness),
                         ToQColor(text_));
  }
  painter_->restore();
}

// Every character its own glyph at its own position; characters the face lacks are drawn one by
// one, so that Qt finds them in another face.
void QtDrawingSurface::DrawGlyphs(const QtFont& font, std::u16string_view text,
                                  std::span<const int> positions, int ascent, bool rightToLeft) {
  QList<quint32> glyphs;
  QList<QPointF> points;
  glyphs.reserve(static_cast<qsizetype>(text.size()));
  points.reserve(static_cast<qsizetype>(text.size()));
  // Right to left, positions 0, 5, 12, 18 put the first character at 18 - 5 = 13, the second at 6
  // and the last at 0.
  const int end = positions[text.size()];
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Right to left, a bracket faces the other way.
    const char16_t c = rightToLeft ? QChar(text[i]).mirroredChar().unicode() : text[i];
    const int left = rightToLeft ? end - positions[i + 1] : positions[i];
    // Glyph 0 means the face lacks the character. A missing space needs no drawing.
    if (const std::uint32_t glyph = font.GlyphIndex(c)) {
      glyphs.push_back(glyph);
      points.push_back(QPointF(left, ascent));
    } else if (c != u' ') {
      painter_->drawText(QPoint(left, ascent), QString(QChar(c)));
    }
  }
  if (BlendGlyphs(font, glyphs, points)) return;
  QGlyphRun run;
  run.setRawFont(font.RawFont());
  run.setGlyphIndexes(glyphs);
  run.setPositions(points);
  painter_->drawGlyphRun(QPointF(0, 0), run);
}

// Blends the glyphs straight into the painter's image where that is allowed and every glyph's
// coverage is known; false when Qt must draw them.
bool QtDrawingSurface::BlendGlyphs(const QtFont& font, const QList<quint32>& glyphs,
                                   const QList<QPointF>& points) {
  // Asked of the painter afresh, not through Target(): TextOut has by now moved and perhaps
  // clipped it, and the points are relative to that.
  const std::optional<GlyphTarget> target = GlyphTarget::Of(*painter_);
  if (!target) return false;
  std::vector<const GlyphCoverage*> coverage(static_cast<std::size_t>(glyphs.size()));
  for (qsizetype i = 0; i < glyphs.size(); ++i)
    if (!(coverage[static_cast<std::size_t>(i)] = font.Coverage().Find(glyphs[i]))) return false;
  const QRgb colour = ToQColor(text_).rgba();
  for (qsizetype i = 0; i < glyphs.size(); ++i)
    target->Blend(*coverage[static_cast<std::size_t>(i)], static_cast<int>(points[i].x()),
                  static_cast<int>(points[i].y()), colour);
  return true;
}

// The painter is examined once and the answer kept, even when it is no. TextOut therefore tries
// BlendRun before it changes the painter, and the painter's transform, clip, opacity and mode have
// to be the same from run to run.
const GlyphTarget* QtDrawingSurface::Target() {
  if (!targetRead_) {
    target_ = GlyphTarget::Of(*painter_);
    targetRead_ = true;
  }
  return target_ ? &*target_ : nullptr;
}

bool QtDrawingSurface::BlendRun(const QtFont& font, QPoint at, unsigned options, const Rect* clip,
                                std::u16string_view text, std::span<const int> positions) {
  // Turned text, and any other way of drawing a run, is the painter's.
  if ((options & ~(kTextOpaque | kTextClipped)) || font.Request().escapement != 0) return false;
  const GlyphTarget* painted = Target();
  if (!painted) return false;
  blended_.resize(text.size());
  // A space without coverage is let through as null; any other character without one ends the
  // attempt before anything is painted.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(blended_[i] = font.BlendedGlyph(text[i])) && text[i] != u' ') return false;
  GlyphTarget target = *painted;
  // The clip is relative to the painter's origin, not to the run, so it is moved before the run's
  // position joins the offset. With the origin at device x 100, a clip from 10 begins at 110.
  if ((options & kTextClipped) && clip) target.clip &= ToQRect(*clip).translated(target.offset);
  target.offset += at;
  const TextMetrics& metrics = font.Metrics();
  const int width = positions.back();
  if (opaque_ && !(options & kTextOpaque))
    target.Fill(QRect(0, 0, width, metrics.Height()), ToQColor(back_).rgba());
  const QRgb colour = ToQColor(text_).rgba();
  for (std::size_t i = 0; i < text.size(); ++i)
    if (blended_[i]) target.Blend(*blended_[i], positions[i], metrics.ascent, colour);
  const QtFont::Strokes& lines = font.Lines();
  if (font.Font().underline())
    target.Fill(QRect(0, metrics.ascent + lines.underline, width, lines.thickness), colour);
  if (font.Font().strikeOut())
    target.Fill(QRect(0, metrics.ascent + lines.strike, width, lines.thickness), colour);
  return true;
}

void QtDrawingSurface::FillRect(const Rect& rect, Colour colour) {
  if (painter_) painter_->fillRect(ToQRect(rect), ToQColor(colour));
}

void QtDrawingSurface::Polyline(std::span<const Point> points) {
  if (!painter_) return;
  std::vector<QPoint> path;
  path.reserve(points.size());
  for (Point p : points) path.emplace_back(p.x, p.y);
  // Repeats of the end point add nothing; the last real segment stops one pixel short.
  while (path.size() >= 2 && path[path.size() - 1] == path[path.size() - 2]) path.pop_back();
  if (path.size() < 2) return;
  const QPoint last = path.back();
  path.pop_back();
  const QPoint end = EndBefore(path.back(), last);
  // A line from (0, 0) to (1, 0) is cut back to its own start; that point is not added twice and
  // comes out as a single pixel below.
  if (end != path.back()) path.push_back(end);
  painter_->save();
  painter_->setRenderHint(QPainter::Antialiasing, false);
  QPen pen(ToQColor(pen_));
  // Width 0 and cosmetic: the line stays one device pixel wide whatever the painter's scale.
  pen.setWidth(0);
  pen.setCosmetic(true);
  painter_->setPen(pen);
  if (path.size() == 1)
    painter_->drawPoint(path.front());
  else
    painter_->drawPolyline(path.data(), static_cast<int>(path.size()));
  painter_->restore();
}

void QtDrawingSurface::CopyBitmap(const Bitmap& bitmap, int sourceX, int sourceY, int x, int y,
                                  int width, int height) {
  if (!painter_) return;
  const QRect wanted(sourceX, sourceY, width, height);
  // What lies outside the bitmap is cut off and the target moves with it: copying 10 columns from
  // source x -3 to x 20, the seven that exist land at 23.
  const QRect source = wanted.intersected(QRect(0, 0, bitmap.Width(), bitmap.Height()));
  if (source.isEmpty()) return;
  // Wraps the bitmap's memory without a copy, using its own row length, so the pixels must stay in
  // place until drawImage is done.
  const QImage image(bitmap.Pixels().data(), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(),
                     QtFormat(bitmap.Format()));
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_Source);
  painter_->drawImage(QPoint(x, y) + (source.topLeft() - wanted.topLeft()), image, source);
  painter_->restore();
}

// A surface without a device answers for the primary screen, and with 96 where there is none.
int QtDrawingSurface::PixelsPerInch() {
  if (device_) return device_->logicalDpiX();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    return qRound(screen->logicalDotsPerInchX());
  return 96;
}

int QtDrawingSurface::ScreenBitsPerPixel() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 24;
}

}  // namespace tovin
