#include "platform/qt/ShapedWords.h"

#include <unicode/ubidi.h>

#include <QTextLayout>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

// Longer words (a line of Thai, a run without spaces) are laid out each time, not kept.
constexpr std::size_t kLongestKept = 64;
// Words kept per font before the list starts again.
constexpr std::size_t kMostKept = 8192;

struct BidiClose {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

// One line of the text laid out in the font and direction, from x 0.
void LayOut(QTextLayout& layout, bool rightToLeft) {
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
}

// The words and the spaces between them, in order.
template <typename F>
void ForEachWord(std::u16string_view text, F each) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = start + 1;
    if (text[start] != u' ')
      while (end < text.size() && text[end] != u' ') ++end;
    each(start, end);
    start = end;
  }
}

// The reordering object of the thread, reused: opening one costs more than a word's order.
UBiDi* WordBidi() {
  thread_local std::unique_ptr<UBiDi, BidiClose> bidi(ubidi_open());
  return bidi.get();
}

// Whether the word reads in one direction, and which.
bool OneDirection(std::u16string_view word, bool& rightToLeft) {
  UBiDi* bidi = WordBidi();
  UErrorCode error = U_ZERO_ERROR;
  if (!bidi) return false;
  ubidi_setPara(bidi, reinterpret_cast<const UChar*>(word.data()),
                static_cast<int32_t>(word.size()), UBIDI_DEFAULT_LTR, nullptr, &error);
  if (U_FAILURE(error) || ubidi_getDirection(bidi) == UBIDI_MIXED) return false;
  rightToLeft = ubidi_getDirection(bidi) == UBIDI_RTL;
  return true;
}

// The extents of a run of one direction laid out in it, counted from base.
void Extents(const QTextLine& line, int base, std::span<int> extents) {
  const qreal origin = line.cursorToX(0);
  for (std::size_t i = 0; i < extents.size(); ++i)
    extents[i] = base + qRound(std::abs(line.cursorToX(static_cast<int>(i + 1)) - origin));
}

}  // namespace

void MeasureLaidOut(std::u16string_view text, std::span<int> extents, const QFont& font) {
  MeasureLaidOut(text, extents, font, nullptr);
}

void MeasureLaidOut(std::u16string_view text, std::span<int> extents, const QFont& font,
                    const std::function<void(const QTextLine&, bool)>& whole) {
  const auto count = static_cast<int32_t>(std::min(text.size(), extents.size()));
  UBiDi* bidi = WordBidi();
  UErrorCode error = U_ZERO_ERROR;
  if (bidi)
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.data()), count, UBIDI_DEFAULT_LTR,
                  nullptr, &error);
  const bool ordered = bidi && U_SUCCESS(error);
  int base = 0;
  for (int32_t start = 0; start < count;) {
    int32_t end = count;
    UBiDiLevel level = 0;
    if (ordered) ubidi_getLogicalRun(bidi, start, &end, &level);
    end = std::clamp(end, start + 1, count);
    const auto from = static_cast<std::size_t>(start);
    const auto length = static_cast<std::size_t>(end - start);
    QTextLayout layout(ToQString(text.substr(from, length)), font);
    LayOut(layout, level & 1);
    const QTextLine line = layout.lineAt(0);
    Extents(line, base, extents.subspan(from, length));
    // Text of one direction: its layout is the one it is drawn in.
    if (whole && start == 0 && end == count) whole(line, level & 1);
    base = extents[static_cast<std::size_t>(end - 1)];
    start = end;
  }
}

ShapedWords::Glyphs ShapedWords::GlyphsOf(const QTextLine& line) {
  return {line.glyphRuns(), QPointF(line.naturalTextRect().left(), line.ascent())};
}

ShapedWords::Word* ShapedWords::Find(std::u16string_view text) const {
  if (text.size() > kLongestKept) return nullptr;
  auto found = words_.find(text);
  if (found != words_.end()) return &found->second;
  if (words_.size() >= kMostKept) words_.clear();
  Word& word = words_[std::u16string(text)];
  word.extents.resize(text.size());
  if (Shape(text, word)) return &word;
  MeasureLaidOut(text, word.extents, font_, [&](const QTextLine& line, bool rightToLeft) {
    word.drawn[rightToLeft ? 1 : 0] = GlyphsOf(line);
  });
  return &word;
}

bool ShapedWords::Shape(std::u16string_view text, Word& word) const {
  bool rightToLeft = false;
  QChar::Script script = QChar::Script_Common;
  if (!OneDirection(text, rightToLeft) || !ScriptOf(text, script)) return false;
  std::unique_ptr<FaceShaper>& shaper = shapers_[script];
  if (!shaper) shaper = std::make_unique<FaceShaper>(font_, script);
  QGlyphRun shaped;
  if (!shaper->Shape(text, rightToLeft, word.extents, shaped)) return false;
  word.drawn[rightToLeft ? 1 : 0] = Glyphs{{shaped}, QPointF()};
  return true;
}

void ShapedWords::Measure(std::u16string_view text, std::span<int> extents) const {
  int base = 0;
  ForEachWord(text, [&](std::size_t start, std::size_t end) {
    const std::u16string_view piece = text.substr(start, end - start);
    const std::span<int> out = extents.subspan(start, end - start);
    if (const Word* word = Find(piece))
      std::copy(word->extents.begin(), word->extents.end(), out.begin());
    else
      MeasureLaidOut(piece, out, font_);
    for (int& extent : out) extent += base;
    base = out.back();
  });
}

const ShapedWords::Glyphs& ShapedWords::GlyphsOf(std::u16string_view text, Word& word,
                                                 bool rightToLeft) const {
  std::optional<Glyphs>& drawn = word.drawn[rightToLeft ? 1 : 0];
  if (drawn) return *drawn;
  QTextLayout layout(ToQString(text), font_);
  LayOut(layout, rightToLeft);
  drawn = GlyphsOf(layout.lineAt(0));
  return *drawn;
}

void ShapedWords::Draw(QPainter& painter, std::u16string_view text, std::span<const int> positions,
                       int ascent, bool rightToLeft) const {
  const int end = positions[text.size()];
  ForEachWord(text, [&](std::size_t start, std::size_t stop) {
    if (text[start] == u' ') return;
    const std::u16string_view piece = text.substr(start, stop - start);
    Word* word = Find(piece);
    // A word stands where it begins to be read: a piece of one (cut by a highlight) that Qt
    // lays out wider or narrower alone never runs into the space before it.
    const int width =
        word && !word->extents.empty() ? word->extents.back() : positions[stop] - positions[start];
    const int left = rightToLeft ? end - positions[start] - width : positions[start];
    if (word) {
      const Glyphs& glyphs = GlyphsOf(piece, *word, rightToLeft);
      const QPointF at = QPointF(left, ascent) - glyphs.origin;
      for (const QGlyphRun& run : glyphs.runs) painter.drawGlyphRun(at, run);
      return;
    }
    painter.save();
    painter.setFont(font_);
    painter.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(QPoint(left, ascent), ToQString(piece));
    painter.restore();
  });
}

}  // namespace tovin
