/*
 * Checks how the Qt drawing surface measures and draws text, lines and bitmaps, by painting on
 * white images and examining the pixels. A typical text test measures a run into running extents,
 * turns these into advances, hands them to TextOut and compares the image with one that QPainter
 * draws directly. The rotation tests go through FontCache, DrawContext and CoordinateMapper
 * instead, and check that the ink lies in the rectangle the mapper gives.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <set>
#include <vector>

#include "layout/CoordinateMapper.h"
#include "layout/DrawContext.h"
#include "platform/Bitmap.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtDrawingSurface.h"
#include "platform/qt/QtFont.h"

namespace tovin {
namespace {

// AV and Wa are pairs a font may kern, ff and fi pairs it may join. The tests expect every
// character to stand alone at its measured place.
const std::u16string kSample =
    u"The quick brown fox jumps over the lazy dog; Съешь же ещё этих мягких булок! AV Wa ff fi "
    u"\u2018q\u2019 \u2014 \u0283\u0259";

QImage White(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so it has to be filled before anything is compared.
  image.fill(Qt::white);
  return image;
}

// The smallest rectangle holding every pixel that is not white.
Rect Ink(const QImage& image) {
  // Starts inside out so that the first inked pixel sets all four sides. A wholly white image
  // returns this start value, {width, height, 0, 0}, and not an empty rectangle at the origin.
  Rect ink{image.width(), image.height(), 0, 0};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) {
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        // The right and bottom edges lie one past the last pixel: a single dot at 3,3 gives
        // 3,3,4,4.
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
  return ink;
}

// Walks over the size of a, so b must be at least as large.
int Differences(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

std::string Describe(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

struct FontCase {
  int height;
  int weight;
  bool italic;
  FontQuality quality;
};

// Some tests take entries 1, 2 and 3 by index, and the rotation test relies on 1 being sharp and 3
// smoothed, so keep the order.
const FontCase kFonts[] = {
    {9, 400, false, FontQuality::NonAntialiased}, {12, 700, false, FontQuality::NonAntialiased},
    {16, 400, true, FontQuality::Antialiased},    {21, 700, true, FontQuality::ClearType},
    {13, 400, false, FontQuality::ClearType},
};

FontRequest RequestOf(const FontCase& c, int escapement = 0) {
  FontRequest request;
  request.face = u"Tahoma";
  request.height = c.height;
  request.weight = c.weight;
  request.italic = c.italic;
  request.quality = c.quality;
  request.escapement = escapement;
  return request;
}

// Undoes the running sum: extents 5, 9, 9, 16 give advances 5, 4, 0, 7. A mark that shares its
// letter's extent therefore gets an advance of 0.
std::vector<int> Advances(const std::vector<int>& extents) {
  std::vector<int> advances(extents.size());
  for (std::size_t i = 0; i < extents.size(); ++i)
    advances[i] = extents[i] - (i ? extents[i - 1] : 0);
  return advances;
}

// What Qt draws for the whole run laid out in one piece, shaped, from the left or the right.
QImage Reference(const QtFont& font, std::u16string_view text, int x, int y, int width, int height,
                 Qt::LayoutDirection direction = Qt::LeftToRight) {
  QImage image = White(width, height);
  QPainter painter(&image);
  painter.setLayoutDirection(direction);
  painter.setFont(font.ShapedFont());
  painter.setPen(Qt::black);
  painter.setRenderHint(QPainter::TextAntialiasing, font.Antialiased());
  // The caller's y is the top of the line, as for TextOut, but drawText wants the baseline, so the
  // ascent is added.
  painter.drawText(QPoint(x, y + font.Metrics().ascent), ToQString(text));
  return image;
}

// What Qt draws for each character alone at its position: what a measurement promises.
QImage PerCharacter(const QtFont& font, std::u16string_view text, int x, int y,
                    const std::vector<int>& advances, int width, int height) {
  QImage image = White(width, height);
  QPainter painter(&image);
  painter.setFont(font.Font());
  painter.setPen(Qt::black);
  painter.setRenderHint(QPainter::TextAntialiasing, font.Antialiased());
  // Takes one UTF-16 unit at a time, which keeps neighbours from being kerned or joined. Text with
  // surrogate pairs or combining marks cannot be checked this way.
  for (std::size_t i = 0; i < text.size(); ++i) {
    painter.drawText(QPoint(x, y + font.Metrics().ascent), ToQString(text.substr(i, 1)));
    x += advances[i];
  }
  return image;
}

// Small capitals too are measured a character at a time, where Qt lays their run out.
TEST(QtDrawingSurfaceTest, CachedAdvancesAreTheLaidOutPositions) {
  for (const FontCase& c : kFonts) {
    for (bool smallCaps : {false, true}) {
      // The 1000 only marks small capitals in the trace: height 9 shows as 1009.
      SCOPED_TRACE(c.height + (smallCaps ? 1000 : 0));
      FontRequest request = RequestOf(c);
      request.smallCaps = smallCaps;
      QtFont font(request);
      std::vector<int> extents(kSample.size());
      TextExtent extent = font.Measure(kSample, kNoExtentLimit, extents);
      QTextLayout layout(ToQString(kSample), font.Font());
      layout.beginLayout();
      QTextLine line = layout.createLine();
      // Wide enough to keep the whole sample on one line, since only the first line is examined.
      line.setLineWidth(1e6);
      layout.endLayout();
      // extents[i] is the right edge of character i, which is the cursor position before character
      // i + 1. The comparison is exact, so Qt's positions must fall on whole pixels.
      for (std::size_t i = 0; i < kSample.size(); ++i)
        ASSERT_EQ(line.cursorToX(static_cast<int>(i + 1)), extents[i]) << i;
      EXPECT_EQ(extents.back(), extent.width);
      EXPECT_EQ(font.Metrics().Height(), extent.height);
    }
  }
}

// Small capitals are drawn as Qt lays them out, the lower-case letters smaller than capitals.
TEST(QtDrawingSurfaceTest, SmallCapitalsAreSmallerCapitals) {
  for (const FontCase& c : kFonts) {
    SCOPED_TRACE(c.height);
    FontRequest request = RequestOf(c);
    request.smallCaps = true;
    QtFont font(request);
    // Small capitals must not take the path that draws single characters, though they are measured
    // one at a time.
    EXPECT_FALSE(font.DrawsPerCharacter(kSample));
    std::vector<int> small(1), capital(1);
    font.Measure(u"m", kNoExtentLimit, small);
    // The same request without small capitals, so the two widths differ only by the size in which
    // the letter M is set.
    QtFont(RequestOf(c)).Measure(u"M", kNoExtentLimit, capital);
    EXPECT_LT(small[0], capital[0]);
  }
}

TEST(QtDrawingSurfaceTest, RunDrawnAtMeasuredPositionsCoversWhatTheMeasurementPromised) {
  for (const FontCase& c : kFonts) {
    SCOPED_TRACE(c.height);
    QImage image = White(800, 40);
    QtDrawingSurface surface(image);
    auto font = surface.CreateFont(RequestOf(c));
    // CreateFont returns the general font type; the cast reaches the QFont and metrics that the
    // expected drawing needs.
    const QtFont& qtFont = static_cast<const QtFont&>(*font);
    surface.SelectFont(font.get());
    std::vector<int> extents(kSample.size());
    surface.MeasureText(kSample, kNoExtentLimit, extents);
    const std::vector<int> advances = Advances(extents);
    surface.TextOut(3, 5, 0, nullptr, kSample, advances);
    const QImage expected = PerCharacter(qtFont, kSample, 3, 5, advances, 800, 40);
    EXPECT_EQ(0, Differences(image, expected));

    QImage natural = White(800, 40);
    QtDrawingSurface naturalSurface(natural);
    // The font was created by the other surface; it can be selected here too and must outlive both
    // uses.
    naturalSurface.SelectFont(font.get());
    // Without advances TextOut falls back on the font's own, which must give the same pixels as
    // the measured ones.
    naturalSurface.TextOut(3, 5, 0, nullptr, kSample, {});
    EXPECT_EQ(0, Differences(natural, expected));

    const Rect ink = Ink(expected);
    EXPECT_GE(ink.left, 3 - 1);  // overhangs of the first and last glyph only
    EXPECT_LE(ink.right, 3 + extents.back() + 2);
    EXPECT_GE(ink.top, 5);
    // Glyphs may reach at most 6 pixels below the nominal height: for height 9 the ink must end by
    // row 20.
    EXPECT_LE(ink.bottom, 5 + font->Request().height + 6);
  }
}

TEST(QtDrawingSurfaceTest, JustifiedRunsKeepTheirPositionsAndLettersStaySeparate) {
  QImage image = White(400, 30);
  QtDrawingSurface surface(image);
  auto font = surface.CreateFont(RequestOf(kFonts[2]));
  const QtFont& qtFont = static_cast<const QtFont&>(*font);
  surface.SelectFont(font.get());
  const std::u16string words = u"off fifty ʃ№ 漢 lazy";
  EXPECT_EQ(0u, qtFont.GlyphIndex(u'漢'));  // drawn in a fallback face
  std::vector<int> extents(words.size());
  surface.MeasureText(words, kNoExtentLimit, extents);
  std::vector<int> advances = Advances(extents);
  // Characters 3 and 9 are the spaces after "off" and "fifty". The second word thus moves by 4
  // pixels and all that follows by 13.
  advances[3] += 4;
  advances[9] += 9;
  surface.TextOut(2, 2, 0, nullptr, words, advances);
  EXPECT_EQ(0, Differences(image, PerCharacter(qtFont, words, 2, 2, advances, 400, 30)));
}

TEST(QtDrawingSurfaceTest, ShapedScriptsDrawAsLaidOut) {
  QImage image = White(400, 30);
  QtDrawingSurface surface(image);
  auto font = surface.CreateFont(RequestOf(kFonts[2]));
  surface.SelectFont(font.get());
  // Holds a combining accent and a Hebrew word, so single characters cannot serve as the
  // reference; the run is compared with Qt's layout of the whole.
  const std::u16string shaped = u"e\u0301t\u00E9 \u05E9\u05DC\u05D5\u05DD x";
  std::vector<int> extents(shaped.size());
  surface.MeasureText(shaped, kNoExtentLimit, extents);
  surface.TextOut(2, 2, 0, nullptr, shaped, Advances(extents));
  EXPECT_EQ(
      0, Differences(image, Reference(static_cast<const QtFont&>(*font), shaped, 2, 2, 400, 30)));
}

// Right-to-left text is measured in the order of the text, each cluster at once, and drawn as
// Qt lays it out from the right: joined, reordered and with its brackets mirrored.
TEST(QtDrawingSurfaceTest, RightToLeftRunsAreMeasuredInTheirOrderAndDrawnBackwards) {
  const std::u16string runs[] = {
      u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD (\u05E2\u05D5\u05DC\u05DD)",
      u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
  };
  for (const std::u16string& run : runs) {
    SCOPED_TRACE(run.size());
    QImage image = White(300, 30);
    QtDrawingSurface surface(image);
    auto font = surface.CreateFont(RequestOf(kFonts[2]));
    surface.SelectFont(font.get());
    std::vector<int> extents(run.size());
    const TextExtent extent = surface.MeasureText(run, kNoExtentLimit, extents);
    // Extents grow in the order of the text although the run is drawn from the right. Equal
    // neighbours are allowed, since the characters of one cluster share an extent.
    EXPECT_TRUE(std::is_sorted(extents.begin(), extents.end()));
    // Marks add nothing to their letter.
    if (run[1] == u'\u05C1') {
      // Characters 1 and 2 are marks on the letter at 0, so all three end at the same place.
      EXPECT_EQ(extents[0], extents[2]);
    }
    const QFontMetrics metrics(static_cast<const QtFont&>(*font).ShapedFont());
    EXPECT_NEAR(extent.width, metrics.horizontalAdvance(ToQString(run)), 2);
    // The advances stay in the order of the text; the flag alone tells TextOut to place them from
    // the right.
    surface.TextOut(2, 2, kTextRightToLeft, nullptr, run, Advances(extents));
    EXPECT_EQ(0, Differences(image, Reference(static_cast<const QtFont&>(*font), run, 2, 2, 300, 30,
                                              Qt::RightToLeft)));
  }
}

// A justified right-to-left line widens its spaces: the words stand apart, each as Qt lays it
// out, the first at the right.
TEST(QtDrawingSurfaceTest, JustifiedRightToLeftWordsStandAtTheirPositions) {
  const std::u16string run = u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
  QImage image = White(300, 30);
  QtDrawingSurface surface(image);
  auto font = surface.CreateFont(RequestOf(kFonts[2]));
  surface.SelectFont(font.get());
  std::vector<int> extents(run.size());
  surface.MeasureText(run, kNoExtentLimit, extents);
  std::vector<int> advances = Advances(extents);
  // Character 4 is the space between the two words, so the whole run becomes 20 pixels wider.
  advances[4] += 20;
  surface.TextOut(2, 2, kTextRightToLeft, nullptr, run, advances);
  const QtFont& qtFont = static_cast<const QtFont&>(*font);
  QImage expected = White(300, 30);
  {
    QPainter painter(&expected);
    painter.setFont(qtFont.ShapedFont());
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing, qtFont.Antialiased());
    painter.setLayoutDirection(Qt::RightToLeft);
    const int baseline = 2 + qtFont.Metrics().ascent;
    // The first word ends at the run's right edge, so its left edge is that edge less its own
    // width, extents[3]. With extents[3] = 30 and a full extent of 64, the right edge is 2 + 64 +
    // 20 = 86 and the word starts at 56.
    painter.drawText(QPoint(2 + extents.back() + 20 - extents[3], baseline),
                     ToQString(std::u16string_view(run).substr(0, 4)));
    // The last word of the text ends up leftmost, so it starts where the run itself starts.
    painter.drawText(QPoint(2, baseline), ToQString(std::u16string_view(run).substr(5)));
  }
  EXPECT_EQ(0, Differences(image, expected));
  // The same words again come from what was laid out before, and measure the same.
  std::vector<int> again(run.size());
  surface.MeasureText(run, kNoExtentLimit, again);
  EXPECT_EQ(again, extents);
}

// The underline lies under the run wherever the run starts, at every rotation: a run in mid-line
// (a link, a note mark) keeps its underline inside its own cell.
TEST(QtDrawingSurfaceTest, UnderlineLiesUnderTheRunAtEveryRotation) {
  const std::u16string text = u"[1] and";
  for (int rotation : {0, 900, 1800, 2700}) {
    for (bool perCharacter : {true, false}) {
      SCOPED_TRACE(std::to_string(rotation) + (perCharacter ? " glyphs" : " shaped"));
      // The trailing combining accent makes the run one that has to be shaped, so the underline is
      // checked on both ways of drawing.
      const std::u16string run = perCharacter ? text : text + u"\u0301";
      // Rotations are in tenths of a degree. A quarter turn either way swaps the sides, so the 240
      // x 50 page fills a 50 x 240 window.
      const bool turned = rotation == 900 || rotation == 2700;
      const int pageW = 240, pageH = 50;
      const Rect client{0, 0, turned ? pageH : pageW, turned ? pageW : pageH};
      FontCache cache;
      // The cache and the mapper are told the rotation separately, and the two must agree: one
      // turns the font, the other the positions.
      cache.Configure(0, u"Tahoma", 14, false, rotation);
      CoordinateMapper mapper;
      mapper.SetOrientation(rotation);
      QImage image = White(client.right, client.bottom);
      QtDrawingSurface surface(image);
      DrawContext dc(surface, cache);
      // The last argument is true while the run is measured and false while it is drawn, so the
      // extents have to be taken before the second selection.
      dc.SelectStyledFont(0, kFontUnderline, true);
      std::vector<int> extents(run.size());
      dc.MeasureText(run, kNoExtentLimit, extents);
      dc.SelectStyledFont(0, kFontUnderline, false);
      dc.SetTextColour(0);
      // The cell starts 60 pixels into the line, so an underline drawn from the page's edge would
      // fall outside the allowed rectangle.
      const Rect cell{60, 10, 60 + extents.back(), 10 + dc.FontMetrics().height};
      mapper.DrawText(cell.left, cell.top, Rect{0, 0, pageW, pageH}, dc, client, run,
                      Advances(extents), 0);
      const Rect ink = Ink(image);
      // The slack for overhanging glyphs is added in page coordinates, before mapping, so that it
      // turns along with the text.
      const Rect allowed =
          mapper.MapRect({cell.left - 2, cell.top, cell.right + 3, cell.bottom + 2}, client);
      EXPECT_GE(ink.left, allowed.left) << Describe(ink);
      EXPECT_GE(ink.top, allowed.top) << Describe(ink);
      EXPECT_LE(ink.right, allowed.right) << Describe(ink);
      EXPECT_LE(ink.bottom, allowed.bottom) << Describe(ink);
      // The underline itself: an unbroken line of ink along the baseline as long as the run.
      int longest = 0;
      // The scan follows the direction of the text: a picks a line of pixels and b walks along it,
      // down the image after a quarter turn and across it otherwise. A white pixel starts the
      // count again.
      const int across = turned ? client.right : client.bottom;
      const int along = turned ? client.bottom : client.right;
      for (int a = 0; a < across; ++a) {
        int line = 0;
        for (int b = 0; b < along; ++b) {
          const QRgb pixel = turned ? image.pixel(a, b) : image.pixel(b, a);
          line = pixel == qRgb(255, 255, 255) ? 0 : line + 1;
          longest = std::max(longest, line);
        }
      }
      EXPECT_GE(longest, extents.back() - 1);
    }
  }
}

TEST(QtDrawingSurfaceTest, FitCountsCharactersWithinTheLimit) {
  // Measuring needs no image, so the surface is made without one.
  QtDrawingSurface surface;
  auto font = surface.CreateFont(RequestOf(kFonts[1]));
  surface.SelectFont(font.get());
  int extents[5] = {};
  const TextExtent all = surface.MeasureText(u"abcde", kNoExtentLimit, extents);
  EXPECT_EQ(5, all.fit);
  // The limit is inclusive: at exactly the right edge of b two characters fit, and one pixel less
  // leaves one.
  EXPECT_EQ(2, surface.MeasureText(u"abcde", extents[1], extents).fit);
  EXPECT_EQ(1, surface.MeasureText(u"abcde", extents[1] - 1, extents).fit);
  EXPECT_EQ(0, surface.MeasureText(u"abcde", 0, extents).fit);
  int first = 0;
  // Room for one extent only: just the first is written, while the width, height and fit returned
  // still cover the whole text.
  const TextExtent partial = surface.MeasureText(u"abcde", kNoExtentLimit, {&first, 1});
  EXPECT_EQ(all, partial);
  EXPECT_EQ(extents[0], first);
}

TEST(QtDrawingSurfaceTest, QualityChoosesHowEdgesAreSmoothed) {
  auto distinctColours = [](FontQuality quality) {
    QImage image = White(200, 30);
    QtDrawingSurface surface(image);
    FontRequest request = RequestOf({16, 400, false, quality});
    auto font = surface.CreateFont(request);
    surface.SelectFont(font.get());
    surface.TextOut(2, 2, 0, nullptr, u"Smooth text", {});
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    return colours.size();
  };
  // Sharp text leaves two colours, the text's and white; smoothing adds blends of the two along
  // the edges.
  EXPECT_EQ(2u, distinctColours(FontQuality::NonAntialiased));
  EXPECT_GT(distinctColours(FontQuality::Antialiased), 2u);
  EXPECT_GT(distinctColours(FontQuality::ClearType), 2u);
}

TEST(QtDrawingSurfaceTest, OpaqueFillsTheClipRectangleAndClippedKeepsInsideIt) {
  QImage image = White(100, 30);
  QtDrawingSurface surface(image);
  auto font = surface.CreateFont(RequestOf(kFonts[1]));
  surface.SelectFont(font.get());
  surface.SetBackColour(MakeColour(0, 0, 255));
  // Cell backgrounds are off, so any blue has to come from kTextOpaque filling the clip.
  surface.SetOpaqueBackground(false);
  const Rect clip{10, 4, 30, 20};
  surface.TextOut(5, 5, kTextOpaque | kTextClipped, &clip, u"WWWWWW", {});
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 4 && y < 20;
      if (!inside) {
        ASSERT_EQ(qRgb(255, 255, 255), image.pixel(x, y)) << x << "," << y;
      }
    }
  // The clip's right and bottom edges are exclusive: 29,19 is its last pixel and 10,4 its first.
  EXPECT_EQ(qRgb(0, 0, 255), image.pixel(29, 19));
  EXPECT_EQ(qRgb(0, 0, 255), image.pixel(10, 4));

  QImage cells = White(100, 30);
  QtDrawingSurface opaque(cells);
  opaque.SelectFont(font.get());
  opaque.SetBackColour(MakeColour(0, 0, 255));
  opaque.SetOpaqueBackground(true);
  const int advances[] = {9, 9, 9};
  opaque.TextOut(5, 5, 0, nullptr, u"a b", advances);
  // Three cells of 9 pixels reach from 5 to 32, and the space is filled like the letters, over the
  // full line height.
  EXPECT_EQ((Rect{5, 5, 32, 5 + static_cast<const QtFont&>(*font).Metrics().Height()}), Ink(cells));

  QImage empty = White(100, 30);
  QtDrawingSurface fill(empty);
  fill.SetBackColour(MakeColour(0, 255, 0));
  // Empty text with kTextOpaque still fills the clip, even though no font was selected on this
  // surface.
  fill.TextOut(0, 0, kTextOpaque, &clip, u"", {});
  EXPECT_EQ(clip, Ink(empty));
}

TEST(QtDrawingSurfaceTest, PolylinesLeaveOutTheirEndPoint) {
  // A line from 2 to 10 paints the 8 pixels 2 to 9; drawn the other way it paints 3 to 10. In the
  // closed outline each corner left out by one side is painted as the start of the next, and the
  // last side ends on the first point: 9 + 6 + 9 + 6 = 30.
  struct Case {
    std::vector<Point> points;
    Rect ink;
    int count;
  } cases[] = {
      {{{2, 5}, {10, 5}}, {2, 5, 10, 6}, 8},
      {{{10, 5}, {2, 5}}, {3, 5, 11, 6}, 8},
      {{{4, 2}, {4, 9}}, {4, 2, 5, 9}, 7},
      {{{2, 2}, {7, 7}}, {2, 2, 7, 7}, 5},
      {{{3, 3}, {3, 3}}, {0, 0, 0, 0}, 0},
      {{{3, 3}, {4, 3}, {4, 3}}, {3, 3, 4, 4}, 1},
      {{{2, 2}, {11, 2}, {11, 8}, {2, 8}, {2, 2}}, {2, 2, 12, 9}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    QImage image = White(20, 12);
    QtDrawingSurface surface(image);
    surface.SetPenColour(MakeColour(255, 0, 0));
    surface.Polyline(c.points);
    int painted = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x)
        if (image.pixel(x, y) != qRgb(255, 255, 255)) {
          ++painted;
          EXPECT_EQ(qRgb(255, 0, 0), image.pixel(x, y));
        }
    EXPECT_EQ(c.count, painted);
    // With nothing painted, Ink returns its inside-out start value and not the zeros in the table,
    // so the rectangle is checked only when there is ink.
    if (c.count) {
      EXPECT_EQ(c.ink, Ink(image)) << Describe(Ink(image));
    }
  }
}

TEST(QtDrawingSurfaceTest, BandCopiesOfBothPixelLayouts) {
  for (PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Bgr888}) {
    SCOPED_TRACE(static_cast<int>(format));
    Bitmap bitmap(5, 8, format);
    // Red tells the column and green the row, so a copy from the wrong place shows. All values are
    // multiples of 8, so storing them in 5-6-5 loses no bits.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 5; ++x) bitmap.SetPixel(x, y, 8 * x, 248 - 8 * y, 128);
    QImage image = White(30, 30);
    QtDrawingSurface surface(image);
    // Copies 3 x 4 pixels from 1,2 in the bitmap to 10,12 on the surface, so the last one, at
    // 12,15, comes from 3,5.
    surface.CopyBitmap(bitmap, 1, 2, 10, 12, 3, 4);
    // 5-6-5 shows each channel with its high bits repeated in the low ones.
    auto shown = [format](int r, int g, int b) {
      if (format == PixelFormat::Bgr888) return qRgb(r, g, b);
      // Blue 128 is shown as 128 | 128 >> 5 = 132, and green 248 as 248 | 3 = 251.
      return qRgb((r & 0xF8) | r >> 5, (g & 0xFC) | g >> 6, (b & 0xF8) | b >> 5);
    };
    EXPECT_EQ((Rect{10, 12, 13, 16}), Ink(image));
    EXPECT_EQ(shown(8, 248 - 16, 128), image.pixel(10, 12));
    EXPECT_EQ(shown(24, 248 - 40, 128), image.pixel(12, 15));
    surface.CopyBitmap(bitmap, 3, 6, 20, 20, 5, 5);  // only 2 x 2 pixels lie inside
    EXPECT_EQ(shown(24, 248 - 48, 128), image.pixel(20, 20));
    // Beyond the bitmap's edge the surface keeps what it had.
    EXPECT_EQ(qRgb(255, 255, 255), image.pixel(22, 20));
    EXPECT_EQ(qRgb(255, 255, 255), image.pixel(20, 22));
  }
}

// The parameter is the rotation in tenths of a degree.
class RotatedTextTest : public ::testing::TestWithParam<int> {};

TEST_P(RotatedTextTest, LiesWhereTheMapperSays) {
  const int rotation = GetParam();
  const bool turned = rotation == 900 || rotation == 2700;
  const int pageW = 160, pageH = 60;
  const Rect client{0, 0, turned ? pageH : pageW, turned ? pageW : pageH};
  const Rect cell{20, 10, 120, 40};
  const std::u16string text = u"Rotated Жж";
  for (const FontCase& c : {kFonts[1], kFonts[3]}) {
    SCOPED_TRACE(c.height);
    FontCache cache;
    // Configure takes a smoothing number and a bold flag, so the quality and weight of the case
    // are translated into these.
    cache.Configure(c.quality == FontQuality::NonAntialiased ? 0 : 1, u"Tahoma", c.height,
                    c.weight == 700, 0);
    auto draw = [&](QImage& image, int mapperRotation) {
      // Hands the cache its own settings back with only the rotation changed, so the upright and
      // the turned drawing differ in nothing else.
      cache.Configure(cache.Smoothing(), cache.Face(), cache.BaseSize(), cache.AllBold(),
                      mapperRotation);
      CoordinateMapper mapper;
      mapper.SetOrientation(mapperRotation);
      QtDrawingSurface surface(image);
      DrawContext dc(surface, cache);
      dc.SelectStyledFont(0, c.italic ? kFontItalic : 0, true);
      std::vector<int> extents(text.size());
      dc.MeasureText(text, kNoExtentLimit, extents);
      dc.SelectStyledFont(0, c.italic ? kFontItalic : 0, false);
      dc.SetTextColour(0);
      mapper.DrawText(cell.left, cell.top, cell, dc, client, text, Advances(extents), 0);
    };
    QImage page = White(pageW, pageH);
    draw(page, 0);
    QImage window = White(client.right, client.bottom);
    draw(window, rotation);
    CoordinateMapper mapper;
    mapper.SetOrientation(rotation);
    // The upright page is the reference: its ink rectangle, mapped, must be exactly that of the
    // turned drawing. Pixels are not compared, only the bounds.
    const Rect expected = mapper.MapRect(Ink(page), client);
    EXPECT_EQ(Describe(expected), Describe(Ink(window)));
  }
}

// Rotation 0 is left out because the upright drawing is what the others are compared with.
INSTANTIATE_TEST_SUITE_P(Rotations, RotatedTextTest, ::testing::Values(900, 1800, 2700));

TEST(QtDrawingSurfaceTest, OpaqueClipOfRotatedTextFillsTheMappedRectangle) {
  for (int rotation : {0, 900, 1800, 2700}) {
    SCOPED_TRACE(rotation);
    const bool turned = rotation == 900 || rotation == 2700;
    const Rect client{0, 0, turned ? 50 : 90, turned ? 90 : 50};
    QImage image = White(client.right, client.bottom);
    QtDrawingSurface surface(image);
    FontCache cache;
    cache.Configure(0, u"Tahoma", 12, false, rotation);
    CoordinateMapper mapper;
    mapper.SetOrientation(rotation);
    DrawContext dc(surface, cache);
    // Black, so that Ink can see the filled area on the white image.
    dc.SetBackColour(MakeColour(0, 0, 0));
    const Rect clip{5, 6, 40, 19};
    // With empty text only the opaque clip is painted, so the ink must be the mapped clip to the
    // pixel at each rotation.
    mapper.DrawText(5, 6, clip, dc, client, u"", {}, kTextOpaque);
    EXPECT_EQ(mapper.MapRect(clip, client), Ink(image));
  }
}

}  // namespace
}  // namespace tovin
