/*
 * Puts glyphs and solid rectangles straight into the 32-bit pixels of the image a painter works
 * on. Qt draws a glyph once onto a scratch sheet, its coverage bytes are cut out and cached, and
 * from then on drawing it is arithmetic over those bytes. A target is taken from the painter first
 * and fixes image, offset and clip, so later changes to the painter do not reach it. Blending and
 * filling both cut their work to that clip.
 */
#include "platform/qt/GlyphBlend.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovin {

namespace {

// x * a / 255 rounded as Qt rounds it, for one channel.
inline std::uint32_t Scale(std::uint32_t x, std::uint32_t a) {
  // Divides by 255 without a division: for x = 200 and a = 128, t is 25600 and (25600 + 100 + 128)
  // >> 8 gives 100. a = 0 gives 0 and a = 255 gives x back.
  const std::uint32_t t = x * a;
  return (t + (t >> 8) + 0x80) >> 8;
}

// Qt's blend of a solid colour at coverage a (0..255) over a pixel, channel by channel: the
// colour scaled by a plus the pixel scaled by 255 - a, each rounded on its own.
inline std::uint32_t BlendPixel(std::uint32_t colour, std::uint32_t a, std::uint32_t pixel) {
  // The two scaled parts add up to 255 at most, reached when both channels are 255, so no channel
  // carries into the next.
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= (Scale((colour >> shift) & 0xFF, a) + Scale((pixel >> shift) & 0xFF, 255 - a)) << shift;
  return out;
}

void BlendRow(std::uint32_t* pixels, const std::uint8_t* alpha, int count, std::uint32_t colour) {
  int i = 0;
#if defined(__SSE2__)
  // The same sum as in Scale, in 16-bit lanes. Its largest value, 65025 + 254 + 128 = 65407, still
  // fits unsigned, which is why the shift must be the logical one.
  const __m128i zero = _mm_setzero_si128();
  const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(0x80);
  auto scale = [&](__m128i x, __m128i a) {
    const __m128i t = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
  };
  auto blendTwo = [&](__m128i d, __m128i a) {
    return _mm_add_epi16(scale(c, a), scale(d, _mm_sub_epi16(full, a)));
  };
  for (; i + 4 <= count; i += 4) {
    std::uint32_t four;
    __builtin_memcpy(&four, alpha + i, 4);
    // Coverage 0 leaves a pixel as it is, so a group of four such pixels is skipped.
    if (!four) continue;
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(four));
    a = _mm_unpacklo_epi8(a, a);
    a = _mm_unpacklo_epi16(a, a);  // each coverage byte four times, one per channel
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
    const __m128i low = blendTwo(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(a, zero));
    const __m128i high = blendTwo(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(a, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < count; ++i)
    if (alpha[i]) pixels[i] = BlendPixel(colour, alpha[i], pixels[i]);
}

}  // namespace

const GlyphCoverage* GlyphCoverageCache::Find(std::uint32_t glyph) {
  auto found = glyphs_.find(glyph);
  // A nullptr from Read is stored too, so a glyph that cannot be blended is tried only once. The
  // map holds pointers, so a returned coverage stays in place when the map grows.
  if (found == glyphs_.end()) found = glyphs_.emplace(glyph, Read(glyph)).first;
  return found->second.get();
}

std::unique_ptr<GlyphCoverage> GlyphCoverageCache::Read(std::uint32_t glyph) const {
  // A sheet well beyond the glyph's outline: ink that reaches its border may have been cut off.
  const QRectF outline = font_.boundingRect(glyph);
  // At 16 pixels the margin is 12. An outline that begins at -1.5 then puts the pen at 12 + 2 = 14
  // and its ink at about 12.5, away from the border.
  const int margin = 4 + static_cast<int>(font_.pixelSize() / 2);
  const int originX = margin - static_cast<int>(std::floor(outline.left()));
  const int originY = margin - static_cast<int>(std::floor(outline.top()));
  QImage sheet(static_cast<int>(std::ceil(outline.width())) + 2 * margin,
               static_cast<int>(std::ceil(outline.height())) + 2 * margin, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  {
    QPainter painter(&sheet);
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing, antialiased_);
    QGlyphRun run;
    run.setRawFont(font_);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(originX, originY)});
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
  const int width = sheet.width(), height = sheet.height();
  int left = width, top = height, right = 0, bottom = 0;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if (row[x] == qRgb(255, 255, 255)) continue;
      // Colour fringes are subpixel text, which Qt blends channel by channel.
      if (qRed(row[x]) != qGreen(row[x]) || qGreen(row[x]) != qBlue(row[x])) return nullptr;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  auto coverage = std::make_unique<GlyphCoverage>();
  // Empty coverage, not nullptr: Blend then draws nothing, while nullptr would send the caller
  // back to Qt.
  if (right <= left) return coverage;  // a blank glyph
  if (left == 0 || top == 0 || right == width || bottom == height) return nullptr;
  coverage->left = left - originX;
  coverage->top = top - originY;
  coverage->width = right - left;
  coverage->height = bottom - top;
  // Width 9 gives 12 + 4 = 16 bytes. Blend rounds its count up to four and so reads up to three
  // bytes past the width, which resize has set to 0.
  coverage->stride = ((coverage->width + 3) & ~3) + 4;
  coverage->alpha.resize(static_cast<std::size_t>(coverage->stride) * coverage->height);
  // Black at coverage a over white leaves 255 - a in each channel, so a grey of 155 means a
  // coverage of 100.
  for (int y = top; y < bottom; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
    for (int x = left; x < right; ++x)
      coverage->alpha[static_cast<std::size_t>(y - top) * coverage->stride + (x - left)] =
          static_cast<std::uint8_t>(255 - qRed(row[x]));
  }
  return coverage;
}

std::optional<GlyphTarget> GlyphTarget::Of(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return std::nullopt;
  QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return std::nullopt;
  auto* image = static_cast<QImage*>(device);
  if (image->format() != QImage::Format_RGB32 &&
      image->format() != QImage::Format_ARGB32_Premultiplied)
    return std::nullopt;
  if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return std::nullopt;
  // The coverage was read with the pen at a whole pixel, so it holds only for whole-pixel shifts.
  const QTransform transform = painter.deviceTransform();
  if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
      transform.dy() != std::floor(transform.dy()))
    return std::nullopt;
  GlyphTarget target;
  target.image = image;
  target.offset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
  target.clip = image->rect();
  // An empty system clip means there is none. It is in device pixels already, unlike the painter's
  // own clip below, which has to be moved by the offset.
  const QRegion system = engine->systemClip();
  if (!system.isEmpty()) {
    if (system.rectCount() != 1) return std::nullopt;
    target.clip &= system.boundingRect();
  }
  if (painter.hasClipping()) {
    const QRegion own = painter.clipRegion();
    if (own.rectCount() != 1) return std::nullopt;
    target.clip &= own.boundingRect().translated(target.offset);
  }
  return target;
}

void GlyphTarget::Blend(const GlyphCoverage& glyph, int x, int y, QRgb colour) const {
  const QRect box(offset.x() + x + glyph.left, offset.y() + y + glyph.top, glyph.width,
                  glyph.height);
  const QRect drawn = box & clip;
  if (drawn.isEmpty()) return;
  // The painter's engine has the image to itself and paints these same bytes.
  auto* bits = const_cast<uchar*>(image->constBits());
  const qsizetype stride = image->bytesPerLine();
  // Whole groups of four where the clip has room: the pixels past the glyph get coverage 0,
  // which leaves them as they are.
  const int four = (drawn.width() + 3) & ~3;
  // A glyph 7 wide at left 10 is done as 8 when the clip reaches 17; when the clip ends at 16 the
  // count stays 7, so no pixel outside it is written.
  const int count = drawn.left() + four - 1 <= clip.right() ? four : drawn.width();
  for (int row = drawn.top(); row <= drawn.bottom(); ++row) {
    auto* pixels = reinterpret_cast<std::uint32_t*>(bits + row * stride) + drawn.left();
    const std::uint8_t* alpha = glyph.alpha.data() +
                                static_cast<std::size_t>(row - box.top()) * glyph.stride +
                                (drawn.left() - box.left());
    BlendRow(pixels, alpha, count, colour);
  }
}

// Overwrites without blending, so the colour has to carry full alpha.
void GlyphTarget::Fill(const QRect& rect, QRgb colour) const {
  const QRect filled = rect.translated(offset) & clip;
  if (filled.isEmpty()) return;
  auto* bits = const_cast<uchar*>(image->constBits());
  const qsizetype stride = image->bytesPerLine();
  for (int row = filled.top(); row <= filled.bottom(); ++row)
    std::fill_n(reinterpret_cast<std::uint32_t*>(bits + row * stride) + filled.left(),
                filled.width(), colour);
}

}  // namespace tovin
