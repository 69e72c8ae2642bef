/*
 * Checks how page coordinates become window coordinates for the rotations 0, 900, 1800 and 2700,
 * and how the same mapping steers text, lines and image bands. One table holds the expected
 * results for a 200 by 100 client area, and the parameterized tests run once per row with a mapper
 * turned in SetUp. Drawing goes through a DrawContext onto a recording surface, whose logged calls
 * are then compared with the row.
 */
#include <gtest/gtest.h>

#include "fakes/RecordingSurface.h"
#include "layout/CoordinateMapper.h"
#include "layout/DrawContext.h"
#include "platform/Bitmap.h"

namespace tovin {
namespace {

using testing::RecordingSurface;
using Kind = RecordingSurface::Call::Kind;

constexpr Rect kClient{0, 0, 200, 100};  // W = 200, H = 100

struct RotationCase {
  int rotation;
  Point point;       // (30, 20) mapped
  Rect rect;         // (30, 20, 70, 35) mapped
  Point back;        // window (30, 20) mapped back
  Point textAt;      // where text at page (30, 20) is drawn
  std::string blit;  // a band 40 wide, 10 high, 5 rows into a 60-row image, at page (30, 20)
};

// With W = 200 and H = 100, row 900 takes a point to (y, H - 1 - x), so (30, 20) becomes (20, 69).
// Rectangle edges use H - x without the 1, so left 30 and right 70 become bottom 70 and top 30. At
// 1800 and 2700 the band is counted from the other end of the image: 60 - 5 - 10 = 45.
const RotationCase kCases[] = {
    {0, {30, 20}, {30, 20, 70, 35}, {30, 20}, {30, 20}, "blit 30,20 40x10 from 0,5"},
    {900, {20, 69}, {20, 30, 35, 70}, {80, 30}, {19, 69}, "blit 20,30 10x40 from 5,0"},
    {1800, {170, 80}, {130, 65, 170, 80}, {170, 80}, {170, 81}, "blit 130,70 40x10 from 0,45"},
    {2700, {180, 30}, {165, 30, 180, 70}, {20, 170}, {181, 30}, "blit 170,30 10x40 from 45,0"},
};

// GoogleTest finds this by argument-dependent lookup and prints the rotation instead of the raw
// bytes of the struct.
void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.rotation; }

class CoordinateMapperTest : public ::testing::TestWithParam<RotationCase> {
 protected:
  void SetUp() override { mapper.SetOrientation(GetParam().rotation); }
  CoordinateMapper mapper;
  RecordingSurface surface;
  FontCache cache;
};

TEST_P(CoordinateMapperTest, MapsPointsRectanglesAndBackAsTheTableSays) {
  const RotationCase& c = GetParam();
  EXPECT_EQ(c.point, mapper.MapPoint({30, 20}, kClient));
  EXPECT_EQ(c.rect, mapper.MapRect({30, 20, 70, 35}, kClient));
  EXPECT_EQ(c.back, mapper.MapPointBack({30, 20}, kClient));
}

TEST_P(CoordinateMapperTest, RectanglesRoundTripThroughTheUpdateRectangle) {
  const bool turned = GetParam().rotation == 900 || GetParam().rotation == 2700;
  // At a quarter turn the page is 100 wide and 200 high, so the full-page rectangle still covers
  // the client area exactly.
  const int pageW = turned ? kClient.bottom : kClient.right;
  const int pageH = turned ? kClient.right : kClient.bottom;
  const Rect rects[] = {{30, 20, 70, 35}, {0, 0, pageW, pageH}, {5, 7, 6, 8}};
  for (const Rect& page : rects) {
    const Rect window = mapper.MapRect(page, kClient);
    EXPECT_GE(window.left, 0);
    EXPECT_LE(window.right, kClient.right);
    EXPECT_LE(window.bottom, kClient.bottom);
    EXPECT_EQ(page, mapper.MapUpdateRect(window, kClient));
  }
}

TEST_P(CoordinateMapperTest, PointsRoundTrip) {
  // Forward, a page point names the window pixel it lands on; at 900 that is the pixel below
  // the corner the backward map answers with, so the round trip moves one pixel right.
  const int shift = GetParam().rotation == 900 ? 1 : 0;
  // (99, 199) lies outside the client area at 0 and 1800, so the round trip also requires that
  // points are not clamped.
  for (Point p : {Point{0, 0}, Point{30, 20}, Point{99, 199}}) {
    Point back = mapper.MapPointBack(mapper.MapPoint(p, kClient), kClient);
    EXPECT_EQ((Point{p.x + shift, p.y}), back);
  }
}

TEST_P(CoordinateMapperTest, DrawsTextLinesAndBandsWhereTheTableSays) {
  const RotationCase& c = GetParam();
  DrawContext dc(surface, cache);
  const int advances[] = {7, 7};
  mapper.DrawText(30, 20, {30, 20, 70, 35}, dc, kClient, u"ab", advances, kTextOpaque);
  mapper.DrawLine({30, 20}, {70, 35}, dc, kClient);
  const Point poly[] = {{0, 0}, {30, 20}, {70, 35}};
  mapper.DrawPolyline(poly, dc, kClient);
  Bitmap bitmap(40, 60, PixelFormat::Bgr888);
  mapper.BlitImage(60, kClient, 10, dc, bitmap, 30, 20, 40, 5);

  auto texts = surface.CallsOf(Kind::TextOut);
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ(c.textAt, (Point{texts[0].x, texts[0].y}));
  EXPECT_EQ(c.rect, texts[0].clip);
  EXPECT_EQ(kTextOpaque, texts[0].options);
  EXPECT_EQ((std::vector<int>{7, 7}), texts[0].advances);

  auto lines = surface.CallsOf(Kind::Polyline);
  // DrawLine is logged as a polyline of two points, so it comes first and the three-point one
  // second.
  ASSERT_EQ(2u, lines.size());
  const Point end = mapper.MapPoint({70, 35}, kClient);
  EXPECT_EQ((std::vector<Point>{c.point, end}), lines[0].points);
  EXPECT_EQ((std::vector<Point>{mapper.MapPoint({0, 0}, kClient), c.point, end}), lines[1].points);

  EXPECT_EQ(c.blit, surface.Drawing().back());
}

INSTANTIATE_TEST_SUITE_P(Rotations, CoordinateMapperTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::to_string(info.param.rotation); });

TEST(CoordinateMapperOrientationTest, UnknownRotationMeansNone) {
  CoordinateMapper mapper;
  mapper.SetOrientation(450);
  EXPECT_EQ(0, mapper.Orientation());
  EXPECT_EQ((Point{3, 4}), mapper.MapPoint({3, 4}, kClient));
}

}  // namespace
}  // namespace tovin
