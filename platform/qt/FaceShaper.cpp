/*
 * Shapes single words with HarfBuzz while taking glyph advances and boxes from Qt, so that widths
 * and cursor places follow Qt's. ScriptOf tells whether a word is of one script; a FaceShaper is
 * built for a font and a script, and Shape then turns words into a QGlyphRun and cursor extents,
 * with HarfBuzz calling back into the shaper through QtMetrics. What cannot be done this way makes
 * Shape answer false. Shape is const but reuses its buffer, caches and scratch vectors, so one
 * shaper serves one thread at a time.
 */
#include "platform/qt/FaceShaper.h"

#include <hb-ot.h>
#include <unicode/uchar.h>

#include <QByteArray>
#include <QFontDatabase>
#include <QPointF>
#include <QTextBoundaryFinder>
#include <climits>
#include <cstdlib>
#include <unordered_map>

#include "platform/BigEndian.h"

namespace tovin {

namespace {

// No real advance has this value; 0 would not do, since combining marks often have it.
constexpr hb_position_t kUnknown = INT_MIN;

// The face's tables as HarfBuzz asks for them, each read from Qt once: HarfBuzz asks again for
// some with every word.
struct Tables {
  QRawFont raw;
  std::unordered_map<hb_tag_t, QByteArray> kept;
};

// HarfBuzz gets the bytes without a copy, so they must stay in kept as long as the face lives. A
// missing table is kept as an empty one and not asked for again. Tag 0 asks for the whole font
// file, which is not offered.
hb_blob_t* TableOf(hb_face_t*, hb_tag_t tag, void* data) {
  if (!tag) return nullptr;
  auto& tables = *static_cast<Tables*>(data);
  auto [found, added] = tables.kept.try_emplace(tag);
  if (added) {
    const char name[5] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                          static_cast<char>(tag >> 8), static_cast<char>(tag), 0};
    found->second = tables.raw.fontTable(name);
  }
  return hb_blob_create(found->second.constData(), static_cast<unsigned>(found->second.size()),
                        HB_MEMORY_MODE_READONLY, nullptr, nullptr);
}

// Whether Qt maps the face's characters as HarfBuzz does: by a Unicode map, with no symbol map
// (which Qt prefers for what it holds).
bool UnicodeMapped(const QByteArray& cmap) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(cmap.constData());
  if (cmap.size() < 4) return false;
  const std::size_t count = ReadBe16(bytes + 2);
  // The header takes 4 bytes and each record 8, so two records need 20; a shorter table is refused
  // before its records are read.
  if (static_cast<std::size_t>(cmap.size()) < 4 + count * 8) return false;
  bool unicode = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t platform = ReadBe16(bytes + 4 + i * 8);
    const std::uint16_t encoding = ReadBe16(bytes + 6 + i * 8);
    // A symbol map decides against the face even after a Unicode one: (3,1) then (3,0) answers
    // false, (1,0) then (3,1) true.
    if (platform == 3 && encoding == 0) return false;
    unicode |= platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
  }
  return unicode;
}

// Shape applies no capitals, spacing or stretch and sets no variation axes, so fonts that ask for
// them, and variable faces, are left out.
bool Fit(const QFont& font, const QRawFont& raw, hb_face_t* face) {
  return raw.isValid() && font.capitalization() == QFont::MixedCase && font.letterSpacing() == 0 &&
         font.wordSpacing() == 0 && (font.stretch() == 0 || font.stretch() == 100) &&
         !hb_ot_var_has_data(face) && UnicodeMapped(raw.fontTable("cmap"));
}

const FaceShaper& Of(void* data) { return *static_cast<const FaceShaper*>(data); }

// One set of functions serves every shaper, which comes with each call as the font's data. What is
// not set here falls to the parent font own_ and its OpenType functions.
hb_font_funcs_t* QtMetrics() {
  static hb_font_funcs_t* const funcs = [] {
    hb_font_funcs_t* made = hb_font_funcs_create();
    hb_font_funcs_set_nominal_glyph_func(
        made,
        [](hb_font_t*, void* data, hb_codepoint_t c, hb_codepoint_t* glyph, void*) -> hb_bool_t {
          return Of(data).Nominal(c, *glyph);
        },
        nullptr, nullptr);
    hb_font_funcs_set_glyph_h_advances_func(
        made,
        [](hb_font_t*, void* data, unsigned count, const hb_codepoint_t* glyph,
           unsigned glyphStride, hb_position_t* advance, unsigned advanceStride, void*) {
          for (unsigned i = 0; i < count; ++i) {
            *advance = Of(data).Advance(*glyph);
            glyph = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(glyph) +
                                                            glyphStride);
            advance =
                reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advance) + advanceStride);
          }
        },
        nullptr, nullptr);
    hb_font_funcs_set_glyph_extents_func(
        made,
        [](hb_font_t*, void* data, hb_codepoint_t glyph, hb_glyph_extents_t* extents,
           void*) -> hb_bool_t {
          Of(data).Extents(glyph, *extents);
          return true;
        },
        nullptr, nullptr);
    // An anchor on a point of the hinted outline: Qt finds the point its own way.
    hb_font_funcs_set_glyph_contour_point_func(
        made,
        [](hb_font_t*, void* data, hb_codepoint_t, unsigned, hb_position_t*, hb_position_t*,
           void*) -> hb_bool_t {
          Of(data).Missed();
          return false;
        },
        nullptr, nullptr);
    hb_font_funcs_make_immutable(made);
    return made;
  }();
  return funcs;
}

hb_position_t Fixed(qreal pixels) { return static_cast<hb_position_t>(qRound(pixels * 64)); }

// Qt's whole-pixel advance of a hinted face.
hb_position_t Rounded(hb_position_t advance) { return (advance + 32) & -64; }

// The writing system Qt picks a face for the script's letters by.
QFontDatabase::WritingSystem WritingSystemOf(QChar::Script script) {
  switch (script) {
    case QChar::Script_Armenian:
      return QFontDatabase::Armenian;
    case QChar::Script_Hebrew:
      return QFontDatabase::Hebrew;
    case QChar::Script_Arabic:
      return QFontDatabase::Arabic;
    case QChar::Script_Syriac:
      return QFontDatabase::Syriac;
    case QChar::Script_Thaana:
      return QFontDatabase::Thaana;
    case QChar::Script_Devanagari:
      return QFontDatabase::Devanagari;
    case QChar::Script_Bengali:
      return QFontDatabase::Bengali;
    case QChar::Script_Gurmukhi:
      return QFontDatabase::Gurmukhi;
    case QChar::Script_Gujarati:
      return QFontDatabase::Gujarati;
    case QChar::Script_Oriya:
      return QFontDatabase::Oriya;
    case QChar::Script_Tamil:
      return QFontDatabase::Tamil;
    case QChar::Script_Telugu:
      return QFontDatabase::Telugu;
    case QChar::Script_Kannada:
      return QFontDatabase::Kannada;
    case QChar::Script_Malayalam:
      return QFontDatabase::Malayalam;
    case QChar::Script_Sinhala:
      return QFontDatabase::Sinhala;
    case QChar::Script_Thai:
      return QFontDatabase::Thai;
    case QChar::Script_Lao:
      return QFontDatabase::Lao;
    case QChar::Script_Tibetan:
      return QFontDatabase::Tibetan;
    case QChar::Script_Myanmar:
      return QFontDatabase::Myanmar;
    case QChar::Script_Georgian:
      return QFontDatabase::Georgian;
    case QChar::Script_Khmer:
      return QFontDatabase::Khmer;
    case QChar::Script_Nko:
      return QFontDatabase::Nko;
    default:
      return QFontDatabase::Any;
  }
}

// The character at i, i moved past it; a lone surrogate stands for itself.
char32_t Next(std::u16string_view word, std::size_t& i) {
  const char16_t c = word[i++];
  if (QChar::isHighSurrogate(c) && i < word.size() && QChar::isLowSurrogate(word[i]))
    return QChar::surrogateToUcs4(c, word[i++]);
  return c;
}

}  // namespace

// Needs no table from Qt's scripts to HarfBuzz's: the word's first character of script_ is looked
// up in HarfBuzz's own data. Shape keeps the answer for later words, so the words of one shaper
// must share its script.
hb_script_t FaceShaper::ScriptInHarfBuzz(std::u16string_view word) const {
  if (script_ <= QChar::Script_Common) return HB_SCRIPT_COMMON;
  for (std::size_t i = 0; i < word.size();) {
    const char32_t c = Next(word, i);
    if (QChar::script(c) == script_) return hb_unicode_script(hb_unicode_funcs_get_default(), c);
  }
  return HB_SCRIPT_COMMON;
}

// Qt numbers Unknown, Inherited and Common lowest, so digits and punctuation fit beside any
// script: "1" gives Common, "A1" Latin, and a Latin letter beside a Cyrillic one answers false. On
// false, script may hold what was found so far.
bool ScriptOf(std::u16string_view word, QChar::Script& script) {
  QChar::Script& item = script;
  item = QChar::Script_Common;
  for (std::size_t i = 0; i < word.size();) {
    const char32_t c = Next(word, i);
    switch (QChar::category(c)) {
      case QChar::Other_Control:
      case QChar::Other_Format:
      case QChar::Other_Surrogate:
      case QChar::Other_NotAssigned:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
        return false;
      default:
        break;
    }
    // Some ignorable characters are marks by category, such as the variation selector U+FE0F, and
    // pass the switch above.
    if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
      return false;
    const QChar::Script own = QChar::script(c);
    if (own == item || own <= QChar::Script_Common) continue;
    if (item <= QChar::Script_Common) {
      item = own;
      continue;
    }
    if (QChar::isMark(c)) continue;
    return false;
  }
  return true;
}

FaceShaper::FaceShaper(const QFont& font, QChar::Script script)
    : raw_(QRawFont::fromFont(font, WritingSystemOf(script))),
      script_(script),
      kerning_(font.kerning()) {
  // The face Qt takes when no script is asked for, kept only if it is a different one, for Nominal
  // to check.
  const QRawFont primary = QRawFont::fromFont(font);
  // The same face may come in another engine (the name of one found by its script alone is
  // empty): faces are told apart by their header and names.
  if (raw_.isValid() && primary.isValid() && !(raw_ == primary) &&
      (raw_.fontTable("head") != primary.fontTable("head") ||
       raw_.fontTable("name") != primary.fontTable("name")))
    primary_ = primary;
  // The face owns its Tables and deletes them with itself; own_ holds a reference to the face, so
  // the release below leaves it alive.
  hb_face_t* face = hb_face_create_for_tables(
      TableOf, new Tables{raw_, {}}, [](void* kept) { delete static_cast<Tables*>(kept); });
  if (raw_.isValid()) hb_face_set_upem(face, static_cast<unsigned>(raw_.unitsPerEm()));
  own_ = hb_font_create(face);
  const bool fit = Fit(font, raw_, face);
  hb_face_destroy(face);
  if (!fit) return;
  hb_ot_font_set_funcs(own_);
  // Qt's scale: 26.6 pixels, y growing downwards as on the page.
  const hb_position_t size = Fixed(raw_.pixelSize());
  hb_font_set_scale(own_, size, -size);
  const auto ppem = static_cast<unsigned>(raw_.pixelSize());
  hb_font_set_ppem(own_, ppem, ppem);
  advances_.assign(hb_face_get_glyph_count(hb_font_get_face(own_)), kUnknown);
  // Made after the scale is set, as a sub font copies its parent's scale when created. Its
  // functions are given this, so the shaper must not move while font_ lives.
  font_ = hb_font_create_sub_font(own_);
  hb_font_set_funcs(font_, QtMetrics(), const_cast<FaceShaper*>(this), nullptr);
  buffer_ = hb_buffer_create();
}

FaceShaper::~FaceShaper() {
  hb_buffer_destroy(buffer_);
  hb_font_destroy(font_);
  hb_font_destroy(own_);
}

// Asks Qt once per glyph and remembers the answer, even when it is 0. A glyph number past the
// face's count is 0 wide.
hb_position_t FaceShaper::Advance(hb_codepoint_t glyph) const {
  if (glyph >= advances_.size()) return 0;
  hb_position_t& advance = advances_[glyph];
  if (advance == kUnknown) {
    const QList<QPointF> found = raw_.advancesForGlyphIndexes(QList<quint32>{glyph});
    advance = found.isEmpty() ? 0 : Fixed(found.front().x());
  }
  return advance;
}

// With the negative y scale Qt's box fits as it is: a top above the baseline is negative and the
// height positive.
void FaceShaper::Extents(hb_codepoint_t glyph, hb_glyph_extents_t& extents) const {
  const QRectF box = raw_.boundingRect(glyph);
  extents = {Fixed(box.x()), Fixed(box.y()), Fixed(box.width()), Fixed(box.height())};
}

// A character that primary_ has is a miss even when this face has it too; Shape then gives the
// word up, as its glyph run can name only raw_.
bool FaceShaper::Nominal(hb_codepoint_t character, hb_codepoint_t& glyph) const {
  if ((!primary_.isValid() || !primary_.supportsCharacter(character)) &&
      hb_font_get_nominal_glyph(own_, character, &glyph))
    return true;
  Missed();
  return false;
}

// Writes extents and glyphs only after the last way to fail, so false leaves both as they were.
// Place p - 1 of extents gets the pixels from the word's start to a cursor after p UTF-16 units.
bool FaceShaper::Shape(std::u16string_view word, bool rightToLeft, std::span<int> extents,
                       QGlyphRun& glyphs) const {
  const auto length = static_cast<int>(word.size());
  if (!font_ || word.empty() || word.size() > 0x7FFF || extents.size() < word.size()) return false;
  if (hb_script_ == HB_SCRIPT_INVALID) hb_script_ = ScriptInHarfBuzz(word);
  hb_buffer_clear_contents(buffer_);
  // Each glyph's cluster is the index of a UTF-16 unit in the word, which the loops below rely on.
  hb_buffer_add_utf16(buffer_, reinterpret_cast<const uint16_t*>(word.data()), length, 0, length);
  hb_buffer_set_direction(buffer_, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer_, hb_script_);
  hb_buffer_set_language(buffer_, hb_language_get_default());
  const hb_feature_t kern = {HB_TAG('k', 'e', 'r', 'n'), kerning_ ? 1u : 0u,
                             HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
  missed_ = false;
  if (!hb_shape_full(font_, buffer_, &kern, 1, nullptr) || missed_) return false;
  // Qt keeps a right-to-left item's glyphs in the order of its text.
  if (rightToLeft) hb_buffer_reverse(buffer_);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, nullptr);

  // Each character's first glyph, clusters made to grow as Qt makes them.
  std::vector<int>& clusters = scratch_.clusters;
  std::vector<hb_position_t>& before = scratch_.before;  // the advances of the glyphs before each
  clusters.assign(word.size(), 0);
  before.assign(count + 1, 0);
  std::size_t at = 0;
  unsigned last = ~0u;
  int lastGlyph = 0;
  // Clusters must rise here, which the reversal above gives for right-to-left words. When a new
  // cluster starts, the units before it get the glyph that began the previous one: "ffix" with a
  // ligature for "ffi" has glyphs of clusters 0 and 3, so clusters becomes 0, 0, 0, 1. On the
  // first turn last only wraps to 0 and nothing is filled.
  for (unsigned i = 0; i < count; ++i) {
    if (infos[i].codepoint == 0) return false;
    // Each advance is rounded before it is added: 10.5 pixels are 672 and count as 704, or 11.
    before[i + 1] = before[i] + Rounded(positions[i].x_advance);
    if (infos[i].cluster == last) continue;
    while (last++ < infos[i].cluster && at < word.size()) clusters[at++] = lastGlyph;
    lastGlyph = static_cast<int>(i);
    last = infos[i].cluster;
  }
  while (at < word.size()) clusters[at++] = lastGlyph;

  // A cursor stands between graphemes; one inside a ligature takes its share of its width.
  std::vector<bool>& boundary = scratch_.boundary;
  boundary.assign(word.size() + 1, false);
  scratch_.attributes.resize(word.size() + 1);
  QTextBoundaryFinder graphemes(
      QTextBoundaryFinder::Grapheme, reinterpret_cast<const QChar*>(word.data()), length,
      scratch_.attributes.data(), static_cast<qsizetype>(scratch_.attributes.size()));
  for (qsizetype p = 0; p >= 0; p = graphemes.toNextBoundary())
    boundary[static_cast<std::size_t>(p)] = true;
  // A place inside a grapheme takes the grapheme's end, so both units of "e" with U+0301 get the
  // same extent. For "ffix" with a ligature 960 wide and an x of 512, before is 0, 960, 1472: one
  // unit takes a third of 960, 320 or 5 pixels, two take 640 or 10, then come 15 and 23.
  for (std::size_t p = 1; p <= word.size(); ++p) {
    std::size_t pos = p;
    while (pos < word.size() && !boundary[pos]) ++pos;
    // The word's end takes the total, before[count]. No cluster equals count, so inside stays 0
    // there and positions is not read past its end.
    const int glyph = pos == word.size() ? static_cast<int>(count) : clusters[pos];
    hb_position_t x = before[static_cast<std::size_t>(glyph)];
    std::size_t inside = 0;
    while (inside < pos && clusters[pos - inside - 1] == glyph) ++inside;
    if (inside > 0) {
      std::size_t shared = 0;
      while (pos - inside + shared < word.size() && clusters[pos - inside + shared] == glyph)
        ++shared;
      x +=
          Rounded(positions[glyph].x_advance) * static_cast<int>(inside) / static_cast<int>(shared);
    }
    extents[p - 1] = (std::abs(x) + 32) >> 6;
  }

  QList<quint32> indexes(count);
  QList<QPointF> points(count);
  const hb_position_t total = before[count];
  for (unsigned i = 0; i < count; ++i) {
    indexes[i] = infos[i].codepoint;
    // Glyphs are in text order, so a right-to-left word is laid out from its right edge: widths of
    // 10 and 6 pixels put the first glyph at 6 and the second at 0.
    const hb_position_t left = rightToLeft ? total - before[i + 1] : before[i];
    points[i] = QPointF((left + positions[i].x_offset) / 64.0, positions[i].y_offset / 64.0);
  }
  glyphs = QGlyphRun();
  glyphs.setRawFont(raw_);
  glyphs.setGlyphIndexes(indexes);
  glyphs.setPositions(points);
  return true;
}

}  // namespace tovin
