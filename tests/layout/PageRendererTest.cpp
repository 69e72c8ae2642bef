#include "layout/PageRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ColorProfile.h"
#include "core/Attr.h"
#include "fakes/RecordingSurface.h"
#include "layout/CoordinateMapper.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

using testing::RecordingSurface;
using Kind = RecordingSurface::Call::Kind;

// A 200 x 100 window showing a gauge 8 pixels high; the gauge font advances 5 pixels a
// character on the recording surface.
class RendererFixture : public ::testing::Test {
 protected:
  RendererFixture() {
    scene.client = {0, 0, 200, 100};
    scene.geometry = {.pageWidth = 200, .clientHeight = 100, .columns = 1, .columnWidth = 200,
                      .margin = 3, .gaugeHeight = 8, .gaugeVisible = true};
  }

  struct Drawn {
    std::u16string text;
    int x;
    Rect clip;
  };
  std::vector<Drawn> Texts() const {
    std::vector<Drawn> texts;
    for (const auto& call : surface.CallsOf(Kind::TextOut))
      if (!call.text.empty()) texts.push_back({call.text, call.x, call.clip});
    return texts;
  }

  void PaintGauge() {
    DrawContext dc(surface, cache);
    renderer.PaintGauge(dc, scene.geometry.GaugeRect());
  }

  RecordingSurface surface;
  FontCache cache;
  ColorProfile colours;
  CoordinateMapper mapper;
  PageScene scene;
  PageRenderer renderer{scene, mapper, GaugeSources{}, cache, colours};
};

TEST_F(RendererFixture, GaugeItemsAreRightAligned) {
  struct Case {
    const char* name;
    int items;
    int battery;
    std::vector<std::pair<std::u16string, int>> expected;  // text and x, right to left
  };
  const Case cases[] = {
      {"position and length", kProgressPosition | kProgressDocumentLength, -1, {{u"244/488", 164}}},
      {"battery on mains", kProgressPosition | kProgressDocumentLength | kProgressTime | kProgressBattery,
       101, {{u"AC", 189}, {u"09:05", 161}, {u"244/488", 123}}},
      {"battery absent moves the items right",
       kProgressPosition | kProgressDocumentLength | kProgressTime | kProgressBattery, -1,
       {{u"09:05", 174}, {u"244/488", 136}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface.Forget();
    scene.gauge = {.items = c.items, .position = 244, .length = 1000000, .read = 500000,
                   .clock = 9 * 256 + 5, .battery = c.battery};
    PaintGauge();
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), c.expected.size());
    int right = 199;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, c.expected[i].first);
      EXPECT_EQ(texts[i].x, c.expected[i].second);
      EXPECT_EQ(texts[i].clip, (Rect{c.expected[i].second, 90, right, 100}));
      right = c.expected[i].second;  // the next item ends where this one starts
    }
  }
}

TEST_F(RendererFixture, GaugeShowsAPercentageInTheDictionary) {
  scene.gauge = {.items = kProgressPosition | kProgressDocumentLength, .position = -38,
                 .length = 1000};
  PaintGauge();
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].text, u"37%");
}

TEST_F(RendererFixture, LongChapterTitleEndsInAnEllipsisAndHidesTheBar) {
  scene.gauge = {.items = kProgressChapterTitle, .length = 1000, .read = 10,
                 .title = std::u16string(60, u'x')};
  PaintGauge();
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  // The box runs from 3 to 198: 195 pixels, 38 characters and the ellipsis.
  EXPECT_EQ(texts[0].text, std::u16string(38, u'x') + u"\u2026");
  EXPECT_EQ(texts[0].x, 3);
  EXPECT_EQ(texts[0].clip, (Rect{3, 90, 198, 100}));
  EXPECT_TRUE(surface.CallsOf(Kind::Polyline).empty());
}

TEST_F(RendererFixture, ShortChapterTitleIsDrawnWhole) {
  scene.gauge = {.items = kProgressChapterTitle | kProgressPosition, .position = 3,
                 .title = u"Winding"};
  PaintGauge();
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, u"Winding");
  EXPECT_EQ(texts[1].clip, (Rect{3, 90, 200 - 5 - 2, 100}));
}

TEST_F(RendererFixture, BarFillsInProportionAndKeepsItsEndMarks) {
  scene.gauge = {.items = kProgressPosition, .position = 0, .length = 1000, .read = 500};
  PaintGauge();
  // Right part "0" takes 5 pixels: R' = 195, bar length 195 - 28 = 167, half of it 84.
  const auto lines = surface.CallsOf(Kind::Polyline);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].points, (std::vector<Point>{{14, 95}, {14 + 84, 95}}));
  EXPECT_EQ(lines[1].points, (std::vector<Point>{{14, 97}, {14 + 84, 97}}));
  EXPECT_EQ(lines[0].colour, colours.Get(kColourGauge));
  EXPECT_EQ(lines[2].points, (std::vector<Point>{{3, 96}, {192, 96}}));
  EXPECT_EQ(lines.size(), 3u + 8u);
  // The strip is filled first, with the page background.
  const auto fills = surface.CallsOf(Kind::TextOut);
  ASSERT_FALSE(fills.empty());
  EXPECT_TRUE(fills[0].text.empty());
  EXPECT_EQ(fills[0].clip, (Rect{0, 92, 200, 100}));
  EXPECT_EQ(fills[0].back, colours.Get(kColourBackground));
}

}  // namespace
}  // namespace tovin
