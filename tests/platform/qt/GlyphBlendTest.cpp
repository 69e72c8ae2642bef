#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <random>
#include <vector>

#include "platform/qt/GlyphBlend.h"
#include "platform/qt/QtDrawingSurface.h"
#include "platform/qt/QtFont.h"

namespace tovin {
namespace {

// The same seed gives the same picture on any platform, because the output of std::mt19937 is
// fixed by the C++ standard. The top byte is set to FF so that pixels are opaque in formats with
// alpha too.
QImage Noise(int width, int height, unsigned seed, QImage::Format format = QImage::Format_RGB32) {
  QImage image(width, height, format);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
  return image;
}

// Every pixel but one: a clip of several rectangles, which leaves the drawing to Qt.
QRegion AllBut(const QImage& image, QPoint pixel) {
  // Taking one pixel out of the inside splits the rectangle into bands: the rows above, the two
  // parts of the pixel's own row, and the rows below.
  return QRegion(image.rect()) - QRegion(pixel.x(), pixel.y(), 1, 1);
}

struct RunCase {
  int height;
  int weight;
  bool italic;
  FontQuality quality;
  Colour text;
};

FontRequest RequestOf(const RunCase& c) {
  FontRequest request;
  request.face = u"DejaVu Serif";
  request.height = c.height;
  request.weight = c.weight;
  request.italic = c.italic;
  request.quality = c.quality;
  return request;
}

const std::u16string kText = u"Wavy fjord quilts; Съешь ещё булок! 0123 \u00e9\u00df";
const Rect kClip{7, 3, 290, 27};

// How a run is drawn on the surface: its font, colours and options.
struct Drawing {
  FontRequest request;
  Colour text = 0;
  Colour back = MakeColour(255, 255, 255);
  bool opaque = false;
  unsigned options = kTextClipped;
  std::vector<int> advances;  // the font's own when empty
};

// The run drawn blended into an image and drawn by Qt under a clip that leaves out one pixel (the
// clip's top left corner, inside the run's clip, or the two clips would make one rectangle
// again): how many other pixels differ, and whether the run changed the image at all.
struct Comparison {
  int differences = 0;
  bool drawn = false;
};

Comparison CompareWithQt(const Drawing& d, unsigned seed) {
  const QPoint left(kClip.left, kClip.top);
  const QImage background = Noise(300, 32, seed);
  QImage blended = background, drawn = background;
  auto draw = [&](QPainter& painter) {
    QtDrawingSurface surface(painter);
    auto font = surface.CreateFont(d.request);
    surface.SelectFont(font.get());
    surface.SetTextColour(d.text);
    surface.SetBackColour(d.back);
    surface.SetOpaqueBackground(d.opaque);
    surface.TextOut(3, 1, d.options, &kClip, kText, d.advances);
  };
  {
    QPainter painter(&blended);
    EXPECT_TRUE(GlyphTarget::Of(painter));
    draw(painter);
  }
  {
    QPainter painter(&drawn);
    painter.setClipRegion(AllBut(drawn, left));
    EXPECT_FALSE(GlyphTarget::Of(painter));
    draw(painter);
  }
  Comparison result;
  for (int y = 0; y < background.height(); ++y)
    for (int x = 0; x < background.width(); ++x)
      if (QPoint(x, y) != left) result.differences += blended.pixel(x, y) != drawn.pixel(x, y);
  result.drawn = background != blended;
  return result;
}

std::vector<int> Advances(int height) {
  std::vector<int> advances(kText.size());
  for (std::size_t i = 0; i < advances.size(); ++i) advances[i] = height / 2 + int(i % 3);
  return advances;
}

// The font's own advances with the spaces widened, as justification widens them: the positions
// of shaped words, which Qt lays out whole.
std::vector<int> Justified(const FontRequest& request) {
  QtFont font(request);
  std::vector<int> extents(kText.size());
  font.Measure(kText, kNoExtentLimit, extents);
  std::vector<int> advances(kText.size());
  for (std::size_t i = 0; i < kText.size(); ++i)
    advances[i] = extents[i] - (i ? extents[i - 1] : 0) + (kText[i] == u' ' ? 3 : 0);
  return advances;
}

// Runs drawn at given positions over every background colour: the glyphs blended here must be the
// pixels Qt draws, also where the clip rectangle cuts through them.
TEST(GlyphBlendTest, BlendedRunsAreThePixelsQtDraws) {
  const RunCase cases[] = {
      {16, 400, false, FontQuality::Antialiased, MakeColour(0, 0, 0)},
      {21, 700, true, FontQuality::Antialiased, MakeColour(200, 30, 90)},
      {9, 400, false, FontQuality::Antialiased, MakeColour(255, 255, 255)},
      {12, 700, false, FontQuality::NonAntialiased, MakeColour(10, 120, 250)},
      {13, 400, false, FontQuality::ClearType, MakeColour(40, 40, 40)},
  };
  unsigned seed = 1;
  for (const RunCase& c : cases) {
    Drawing drawing{RequestOf(c), c.text};
    drawing.advances = Advances(c.height);
    const Comparison result = CompareWithQt(drawing, seed++);
    EXPECT_EQ(0, result.differences) << c.height << " " << int(c.quality);
    EXPECT_TRUE(result.drawn) << c.height;
  }
}

// Every look of a run, its strokes and its background are Qt's pixels too: small capitals are
// the capitals of the smaller face Qt sets them in, at the positions measured for them, their
// words as Qt lays them out.
TEST(GlyphBlendTest, RunsOfEveryLookAreThePixelsQtDraws) {
  struct Case {
    const char* what;
    void (*set)(Drawing&);
  };
  const Case cases[] = {
      {"underlined", [](Drawing& d) { d.request.underline = true; }},
      {"struck", [](Drawing& d) { d.request.strikeOut = true; }},
      {"small capitals",
       [](Drawing& d) {
         d.request.smallCaps = true;
         d.advances = Justified(d.request);
       }},
      {"small capitals at their own advances",
       [](Drawing& d) {
         d.request.smallCaps = true;
         d.advances.clear();
       }},
      {"small capitals, sharp and struck",
       [](Drawing& d) {
         d.request.smallCaps = true;
         d.request.strikeOut = true;
         d.request.quality = FontQuality::NonAntialiased;
         d.advances = Justified(d.request);
       }},
      {"on the background of its cells", [](Drawing& d) { d.opaque = true; }},
      {"filling its clip", [](Drawing& d) { d.options = kTextOpaque | kTextClipped; }},
      {"unclipped", [](Drawing& d) { d.options = 0; }},
  };
  unsigned seed = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int height : {11, 18}) {
      Drawing drawing{RequestOf({height, 400, false, FontQuality::Antialiased, 0})};
      drawing.text = MakeColour(20, 60, 200);
      drawing.back = MakeColour(250, 240, 200);
      drawing.advances = Advances(height);
      c.set(drawing);
      const Comparison result = CompareWithQt(drawing, seed++);
      EXPECT_EQ(0, result.differences) << height;
      EXPECT_TRUE(result.drawn) << height;
    }
  }
}

// Only painting the blend does exactly as Qt would qualify; the rest is left to Qt.
TEST(GlyphBlendTest, TargetsOnlyWholePixelPaintingOnThirtyTwoBitImages) {
  struct Case {
    const char* what;
    QImage::Format format;
    void (*set)(QPainter&);
    bool qualifies;
  };
  const Case cases[] = {
      {"plain", QImage::Format_RGB32, [](QPainter&) {}, true},
      {"premultiplied", QImage::Format_ARGB32_Premultiplied, [](QPainter&) {}, true},
      {"moved by whole pixels", QImage::Format_RGB32, [](QPainter& p) { p.translate(5, -3); },
       true},
      {"clipped to a rectangle", QImage::Format_RGB32,
       [](QPainter& p) { p.setClipRect(QRect(2, 2, 10, 10)); }, true},
      {"three bytes a pixel", QImage::Format_RGB888, [](QPainter&) {}, false},
      {"16 bits a pixel", QImage::Format_RGB16, [](QPainter&) {}, false},
      {"moved by half a pixel", QImage::Format_RGB32, [](QPainter& p) { p.translate(0.5, 0); },
       false},
      {"turned", QImage::Format_RGB32, [](QPainter& p) { p.rotate(90); }, false},
      {"scaled", QImage::Format_RGB32, [](QPainter& p) { p.scale(2, 2); }, false},
      {"translucent", QImage::Format_RGB32, [](QPainter& p) { p.setOpacity(0.5); }, false},
      {"another composition", QImage::Format_RGB32,
       [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }, false},
      {"clipped to two rectangles", QImage::Format_RGB32,
       [](QPainter& p) { p.setClipRegion(QRegion(0, 0, 5, 5) + QRegion(10, 10, 5, 5)); }, false},
  };
  for (const Case& c : cases) {
    QImage image(40, 40, c.format);
    image.fill(Qt::white);
    QPainter painter(&image);
    c.set(painter);
    const std::optional<GlyphTarget> target = GlyphTarget::Of(painter);
    EXPECT_EQ(c.qualifies, target.has_value()) << c.what;
    if (target && std::string(c.what) == "clipped to a rectangle") {
      EXPECT_EQ(QRect(2, 2, 10, 10), target->clip);
    }
    if (target && std::string(c.what) == "moved by whole pixels") {
      EXPECT_EQ(QPoint(5, -3), target->offset);
      EXPECT_EQ(image.rect(), target->clip);
    }
  }
}

}  // namespace
}  // namespace tovin
