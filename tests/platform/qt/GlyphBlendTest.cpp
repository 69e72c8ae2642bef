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

QImage Noise(int width, int height, unsigned seed, QImage::Format format = QImage::Format_RGB32) {
  QImage image(width, height, format);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
  return image;
}

// Every pixel but one: a clip of several rectangles, which leaves the drawing to Qt.
QRegion AllBut(const QImage& image, QPoint pixel) {
  return QRegion(image.rect()) - QRegion(pixel.x(), pixel.y(), 1, 1);
}

struct RunCase {
  int height;
  int weight;
  bool italic;
  FontQuality quality;
  Colour text;
};

// Runs drawn at given positions over every background colour: the glyphs blended here must be the
// pixels Qt draws, also where the clip rectangle cuts through them. Qt draws the reference under
// a clip that leaves out one pixel.
TEST(GlyphBlendTest, BlendedRunsAreThePixelsQtDraws) {
  const RunCase cases[] = {
      {16, 400, false, FontQuality::Antialiased, MakeColour(0, 0, 0)},
      {21, 700, true, FontQuality::Antialiased, MakeColour(200, 30, 90)},
      {9, 400, false, FontQuality::Antialiased, MakeColour(255, 255, 255)},
      {12, 700, false, FontQuality::NonAntialiased, MakeColour(10, 120, 250)},
      {13, 400, false, FontQuality::ClearType, MakeColour(40, 40, 40)},
  };
  const std::u16string text = u"Wavy fjord quilts; Съешь ещё булок! 0123 \u00e9\u00df";
  const Rect clip{7, 3, 290, 27};
  // Inside the run's clip, or the two clips would make one rectangle again.
  const QPoint left(clip.left, clip.top);
  unsigned seed = 1;
  for (const RunCase& c : cases) {
    FontRequest request;
    request.face = u"DejaVu Serif";
    request.height = c.height;
    request.weight = c.weight;
    request.italic = c.italic;
    request.quality = c.quality;
    const QImage background = Noise(300, 32, seed++);
    QImage blended = background, drawn = background;
    std::vector<int> advances(text.size());
    for (std::size_t i = 0; i < advances.size(); ++i) advances[i] = c.height / 2 + int(i % 3);
    auto draw = [&](QPainter& painter) {
      QtDrawingSurface surface(painter);
      auto font = surface.CreateFont(request);
      surface.SelectFont(font.get());
      surface.SetTextColour(c.text);
      surface.SetOpaqueBackground(false);
      surface.TextOut(3, 1, kTextClipped, &clip, text, advances);
    };
    {
      QPainter painter(&blended);
      ASSERT_TRUE(GlyphTarget::Of(painter));
      draw(painter);
    }
    {
      QPainter painter(&drawn);
      painter.setClipRegion(AllBut(drawn, left));
      ASSERT_FALSE(GlyphTarget::Of(painter));
      draw(painter);
    }
    int differences = 0;
    for (int y = 0; y < background.height(); ++y)
      for (int x = 0; x < background.width(); ++x)
        if (QPoint(x, y) != left) differences += blended.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(0, differences) << c.height << " " << int(c.quality);
    EXPECT_NE(background, blended) << c.height;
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
