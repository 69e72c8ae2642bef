#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QTextLine>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/qt/FaceShaper.h"

namespace tovin {

// Cumulative extents of text as Qt lays it out in the font, one per character: each run of one
// direction is laid out on its own in that direction, so that the extents count in the order of
// the text however its parts stand on a line; a character inside a cluster (a mark, the rest of
// a syllable) adds nothing to the extent of the cluster's first.
void MeasureLaidOut(std::u16string_view text, std::span<int> extents, const QFont& font);
// The same, handing text of one direction's line, and whether it reads right to left, to whole.
void MeasureLaidOut(std::u16string_view text, std::span<int> extents, const QFont& font,
                    const std::function<void(const QTextLine&, bool)>& whole);

// The words of shaped text (Arabic, Hebrew, the scripts of India, Thai...), laid out by Qt once
// each and kept: a page of such text measures and draws words it has met before, as books
// repeat their words. Words part at spaces, which no script shapes across. A word met for the
// first time is shaped by HarfBuzz alone where it comes out the same (see FaceShaper).
class ShapedWords {
 public:
  explicit ShapedWords(const QFont& font) : font_(font) {}

  // Cumulative extents of the text (see MeasureLaidOut).
  void Measure(std::u16string_view text, std::span<int> extents) const;
  // Draws the text with its characters at positions (the run's end last) and the baseline at
  // ascent; right to left, the first character stands at the run's right end.
  void Draw(QPainter& painter, std::u16string_view text, std::span<const int> positions, int ascent,
            bool rightToLeft) const;

 private:
  struct Glyphs {
    QList<QGlyphRun> runs;
    QPointF origin;  // where the laid-out word's left edge and baseline are
  };
  struct Word {
    std::vector<int> extents;
    std::optional<Glyphs> drawn[2];  // left to right, right to left
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view word) const {
      return std::hash<std::u16string_view>()(word);
    }
  };

  static Glyphs GlyphsOf(const QTextLine& line);
  // The kept word, nullptr for one too long to keep.
  Word* Find(std::u16string_view word) const;
  const Glyphs& GlyphsOf(std::u16string_view text, Word& word, bool rightToLeft) const;
  // The word shaped by HarfBuzz alone, false where Qt must lay it out.
  bool Shape(std::u16string_view text, Word& word) const;

  QFont font_;
  // The shaper of words of each script, made when first needed.
  mutable std::unordered_map<int, std::unique_ptr<FaceShaper>> shapers_;
  mutable std::unordered_map<std::u16string, Word, Hash, std::equal_to<>> words_;
};

}  // namespace tovin
