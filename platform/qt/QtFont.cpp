/*
 * Turns a font request into the Qt fonts, metrics and caches that text is measured and drawn with.
 * A table filled on demand records for each UTF-16 unit either its advance and glyph index or a
 * mark that it must be shaped. Measure adds up the advances and hands the run to the shaped words
 * once it meets such a mark; the questions about drawing read the same table.
 */
#include "platform/qt/QtFont.h"

#include <QFontMetrics>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

// Glyph images beyond this size are refused by the font engines or exhaust memory.
constexpr int kMaxPixelSize = 1000;

QFont MakeFont(const FontRequest& request) {
  QFont font;
  if (!request.face.empty()) font.setFamily(ToQString(request.face));
  font.setPixelSize(std::clamp(request.height, 1, kMaxPixelSize));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(request.weight, 1, 1000)));
  font.setItalic(request.italic);
  font.setUnderline(request.underline);
  font.setStrikeOut(request.strikeOut);
  if (request.smallCaps) font.setCapitalization(QFont::SmallCaps);
  // Without kerning an advance does not depend on the neighbours, so Measure may add up characters
  // that were measured one at a time.
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferFullHinting);
  int strategy = QFont::PreferNoShaping;
  switch (request.quality) {
    case FontQuality::NonAntialiased:
      strategy |= QFont::NoAntialias;
      break;
    case FontQuality::Antialiased:
      strategy |= QFont::PreferAntialias | QFont::NoSubpixelAntialias;
      break;
    case FontQuality::ClearType:
      strategy |= QFont::PreferAntialias;
      break;
  }
  font.setStyleStrategy(static_cast<QFont::StyleStrategy>(strategy));
  return font;
}

// Scripts whose characters are drawn one glyph each, whatever surrounds them.
bool NeedsNoShaping(char16_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || QChar::isSurrogate(c)) return false;
  const QChar ch(c);
  if (ch.isMark()) return false;
  // A direction mark such as U+200E belongs to Script_Common and would pass the switch below, yet
  // it affects how its neighbours are ordered.
  if (ch.category() == QChar::Other_Format) return false;
  switch (ch.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
      return true;
    default:
      return false;
  }
}

// The font without underline and strike, which are drawn along a whole run.
QFont WithoutLines(QFont font) {
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

// The font that shapes and orders what it lays out.
QFont Shaping(QFont font) {
  font.setStyleStrategy(
      static_cast<QFont::StyleStrategy>(font.styleStrategy() & ~QFont::PreferNoShaping));
  return font;
}

}  // namespace

// The fields are built in the order the class declares them, and the later fonts are copied from
// earlier ones, so that order must stay.
QtFont::QtFont(const FontRequest& request)
    : SurfaceFont(request),
      font_(MakeFont(request)),
      drawn_(WithoutLines(font_)),
      shaped_(Shaping(drawn_)),
      words_(shaped_),
      raw_(QRawFont::fromFont(font_)),
      coverage_(raw_, Antialiased()) {
  QFontMetrics metrics(font_);
  metrics_ = {metrics.ascent(), metrics.descent(), std::max(metrics.leading(), 0)};
  // strikeOutPos() counts upwards from the baseline and Strokes downwards: a strike 4 pixels above
  // it is stored as -4.
  strokes_ = {metrics.underlinePos(), -metrics.strikeOutPos(), std::max(1, metrics.lineWidth())};
  if (request.smallCaps) {
    // Qt sets lower-case letters as the capitals of a face of 70 % of the size.
    FontRequest small = request;
    small.smallCaps = false;
    // Rounds to the nearest pixel in integers: 12 gives 89 / 10 = 8, and 15 gives 110 / 10 = 11.
    small.height = (font_.pixelSize() * 7 + 5) / 10;
    small_ = std::make_unique<QtFont>(small);
  }
}

// The high byte picks a page, made on first use, and the low byte the entry: U+0416 is entry 0x16
// of page 4. Pages live as long as the font, so the returned reference stays valid.
const QtFont::Glyph& QtFont::GlyphOf(char16_t c) const {
  std::unique_ptr<Page>& page = glyphs_[c >> 8];
  if (!page) page = std::make_unique<Page>();
  Glyph& glyph = (*page)[c & 0xFF];
  if (glyph.advance != kUnknown) return glyph;
  if (!NeedsNoShaping(c)) {
    glyph.advance = kShaped;
    return glyph;
  }
  int extent = 0;
  MeasureLaidOut(std::u16string_view(&c, 1), {&extent, 1}, font_);
  // The lower bound keeps a measured advance apart from the negative marks for unknown and shaped.
  glyph.advance = static_cast<std::int16_t>(std::clamp(extent, 0, 0x7FFF));
  const QList<quint32> indexes = raw_.glyphIndexesForString(QString(QChar(c)));
  glyph.index = indexes.size() == 1 ? indexes.front() : 0;
  return glyph;
}

const GlyphCoverage* QtFont::BlendedGlyph(char16_t c) const {
  if (small_ && QChar::isLower(c)) return small_->BlendedGlyph(QChar::toUpper(c));
  const std::uint32_t index = GlyphOf(c).index;
  return index ? coverage_.Find(index) : nullptr;
}

bool QtFont::DrawsPerCharacter(std::u16string_view text) const {
  // A small capital is the glyph of another letter at another size: Qt draws it as it lays it
  // out, unless it is blended.
  if (Request().smallCaps) return false;
  return std::all_of(text.begin(), text.end(),
                     [this](char16_t c) { return GlyphOf(c).advance != kShaped; });
}

TextExtent QtFont::Measure(std::u16string_view text, int maxExtent, std::span<int> extents) const {
  TextExtent extent;
  extent.height = metrics_.Height();
  const std::size_t count = text.size();
  std::vector<int> own;
  std::span<int> all = extents;
  if (extents.size() < count) {
    own.resize(count);
    all = own;
  }
  int x = 0;
  std::size_t i = 0;
  for (; i < count; ++i) {
    const int advance = GlyphOf(text[i]).advance;
    if (advance == kShaped) break;
    x += advance;
    all[i] = x;
  }
  // One shaped character is enough to have the whole run measured again by words, which overwrites
  // the sums written so far.
  if (i < count) words_.Measure(text, all.first(count));
  // Extents are cumulative: advances of 7, 7 and 4 give 7, 14 and 18, so the width is 18, and a
  // maxExtent of 15 fits 2 characters.
  if (count) extent.width = all[count - 1];
  while (extent.fit < static_cast<int>(count) && all[extent.fit] <= maxExtent) ++extent.fit;
  if (!own.empty()) std::copy_n(own.begin(), extents.size(), extents.begin());
  return extent;
}

}  // namespace tovin
