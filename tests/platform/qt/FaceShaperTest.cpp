/*
 * Compares FaceShaper, which shapes one word of one script, with Qt's own layout of the same word.
 * ScriptOf finds the script, Shape fills the extents and a glyph run, and both must equal what
 * MeasureLaidOut measures and draws. Shape may refuse a word; the first test skips such cases but
 * counts the successes, and the second lists words that must be refused and still measure as Qt
 * lays them out.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <string>
#include <vector>

#include "platform/Utf.h"
#include "platform/qt/FaceShaper.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtFont.h"
#include "platform/qt/ShapedWords.h"

namespace tovin {
namespace {

struct WordCase {
  const char* name;
  std::u16string word;
  // Passed to Shape only; MeasureLaidOut is given no direction.
  bool rightToLeft;
};

const WordCase kWords[] = {
    {"Arabic", u"\u0627\u0644\u0639\u0628\u0627\u0631\u0629", true},
    {"Arabic lam-alef", u"\u0628\u0627\u0644\u0623\u0644\u0627\u0645", true},
    {"Arabic with marks", u"\u0643\u064E\u062A\u064E\u0628\u064E", true},
    {"Arabic in brackets", u"(\u0627\u0644\u0635\u0628\u0648\u0631)", true},
    {"Persian", u"\u067E\u0698\u0648\u0647\u0634\u06AF\u0631", true},
    {"Hebrew", u"\u05D4\u05E9\u05E2\u05D5\u05DF", true},
    {"Hebrew with marks", u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD", true},
    {"Hebrew with cantillation",
     u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05B4\u0591\u05D9\u05EA", true},
    {"Devanagari", u"\u0939\u093F\u0928\u094D\u0926\u0940", false},
    {"Devanagari conjuncts", u"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F", false},
    {"Thai", u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22", false},
    {"Thai with marks", u"\u0E19\u0E49\u0E33\u0E15\u0E01", false},
    {"digits", u"2027", false},
    {"Latin ligatures", u"officers", false},
    {"Cyrillic with a mark", u"\u0431\u0443\u0301\u043A\u0432\u0430", false},
};

struct FontCase {
  const char16_t* face;
  int height;
  int weight;
  bool italic;
  FontQuality quality;
};

// The entry at index 1 is also the font for the words that must be refused, so the order matters.
const FontCase kFonts[] = {
    {u"DejaVu Sans", 9, 400, false, FontQuality::NonAntialiased},
    {u"DejaVu Sans", 16, 700, false, FontQuality::Antialiased},
    {u"DejaVu Serif", 13, 400, false, FontQuality::ClearType},
    {u"DejaVu Serif", 21, 400, true, FontQuality::Antialiased},
    {u"FreeSerif", 17, 400, false, FontQuality::Antialiased},
    {u"FreeSerif", 24, 700, true, FontQuality::NonAntialiased},
    {u"Tahoma", 14, 400, false, FontQuality::Antialiased},
};

QtFont MakeFont(const FontCase& c) {
  FontRequest request;
  request.face = c.face;
  request.height = c.height;
  request.weight = c.weight;
  request.italic = c.italic;
  request.quality = c.quality;
  return QtFont(request);
}

// The word as Qt lays it out alone: its extents and its glyphs drawn with the left edge at x.
std::vector<int> LaidOut(const QtFont& font, const WordCase& w, QImage* image, int x) {
  std::vector<int> extents(w.word.size());
  QPainter painter(image);
  painter.setRenderHint(QPainter::TextAntialiasing, font.Antialiased());
  MeasureLaidOut(w.word, extents, font.ShapedFont(), [&](const QTextLine& line, bool) {
    // The line's glyphs are placed relative to its layout, so its left edge and ascent are taken
    // off. That puts the left edge at x and the baseline at 30, the same origin at which the test
    // draws the glyphs from Shape.
    const QPointF at = QPointF(x, 30) - QPointF(line.naturalTextRect().left(), line.ascent());
    for (const QGlyphRun& run : line.glyphRuns()) painter.drawGlyphRun(at, run);
  });
  return extents;
}

QImage White() {
  QImage image(200, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// HarfBuzz alone shapes each word as Qt lays it out: the same extents, marks adding nothing,
// and the same pixels drawn. What it leaves to Qt (a character of the word in the font's own
// face, one missing from the script's face) differs from face to face, but every word is shaped
// in some.
TEST(FaceShaperTest, WordsComeOutAsQtLaysThemOut) {
  // Counts for each word the fonts in which it was shaped. Refusals are skipped below, so without
  // this count a shaper that refused everything would pass.
  std::vector<int> shapedIn(std::size(kWords));
  for (const FontCase& f : kFonts) {
    const QtFont font = MakeFont(f);
    for (std::size_t k = 0; k < std::size(kWords); ++k) {
      const WordCase& w = kWords[k];
      SCOPED_TRACE(ToUtf8(f.face) + " " + std::to_string(f.height) + " " + w.name);
      QChar::Script script = QChar::Script_Common;
      ASSERT_TRUE(ScriptOf(w.word, script));
      FaceShaper shaper(font.ShapedFont(), script);
      std::vector<int> extents(w.word.size());
      QGlyphRun glyphs;
      if (!shaper.Shape(w.word, w.rightToLeft, extents, glyphs)) continue;
      ++shapedIn[k];
      QImage expected = White();
      // LaidOut also draws the word into expected, so this has to come before the images are
      // compared.
      EXPECT_EQ(LaidOut(font, w, &expected, 20), extents);
      QImage drawn = White();
      {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::TextAntialiasing, font.Antialiased());
        painter.drawGlyphRun(QPointF(20, 30), glyphs);
      }
      EXPECT_TRUE(drawn == expected);
    }
  }
  // With seven fonts, a word may be refused in at most five of them.
  for (std::size_t k = 0; k < std::size(kWords); ++k) EXPECT_GE(shapedIn[k], 2) << kWords[k].name;
}

// What HarfBuzz would shape otherwise than Qt is left to Qt, and measures as Qt lays it out.
TEST(FaceShaperTest, WhatQtTreatsOnItsOwnIsLeftToIt) {
  const WordCase kLeft[] = {
      {"joiner", u"\u0645\u200C\u06CC", true},
      {"control", u"\u05E9\t\u05DC", true},
      {"two scripts", u"\u05E9\u05DC\u0628\u0627", true},
      {"lone surrogate", u"\u0628\xD800\u0628", true},
      {"not in any face", u"\U00011000\U00011001", false},
  };
  const QtFont font = MakeFont(kFonts[1]);
  for (const WordCase& w : kLeft) {
    SCOPED_TRACE(w.name);
    QChar::Script script = QChar::Script_Common;
    std::vector<int> extents(w.word.size());
    QGlyphRun glyphs;
    // The refusal may come from either step: when ScriptOf fails, the shaper is not even made.
    const bool shaped =
        ScriptOf(w.word, script) &&
        FaceShaper(font.ShapedFont(), script).Shape(w.word, w.rightToLeft, extents, glyphs);
    EXPECT_FALSE(shaped);
    std::vector<int> kept(w.word.size()), expected(w.word.size());
    // A refused word must still be measured, and with the same extents as a direct layout by Qt.
    font.Shaped().Measure(w.word, kept);
    MeasureLaidOut(w.word, expected, font.ShapedFont());
    EXPECT_EQ(expected, kept);
  }
}

}  // namespace
}  // namespace tovin
