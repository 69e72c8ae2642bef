/*
 * Keeps three mapping functions, for points, for rectangles and for the way back, which
 * SetOrientation swaps together, so that callers draw in page coordinates whatever the rotation.
 * Text, lines and picture bands are mapped here and handed to the context's surface in window
 * coordinates. The client rectangle comes with each call; only its right and bottom enter the
 * arithmetic, so its origin is taken to be (0, 0).
 */
#include "layout/CoordinateMapper.h"

#include <algorithm>
#include <vector>

#include "layout/DrawContext.h"
#include "platform/Bitmap.h"

namespace tovin {

namespace {

// W and H are the right and bottom of the client rectangle.
Point Point0(Point p, const Rect&) { return p; }
Point Point900(Point p, const Rect& c) { return {p.y, c.bottom - p.x - 1}; }
Point Point1800(Point p, const Rect& c) { return {c.right - p.x, c.bottom - p.y}; }
Point Point2700(Point p, const Rect& c) { return {c.right - p.y, p.x}; }

Rect Rect0(const Rect& r, const Rect&) { return r; }
// Each window edge comes from the page edge that lands there, so left stays below right. With a
// 600 x 800 client, page {10, 20, 110, 50} becomes {20, 690, 50, 790}: the page's right edge is
// the window's top.
Rect Rect900(const Rect& r, const Rect& c) {
  return {r.top, c.bottom - r.right, r.bottom, c.bottom - r.left};
}
Rect Rect1800(const Rect& r, const Rect& c) {
  return {c.right - r.right, c.bottom - r.bottom, c.right - r.left, c.bottom - r.top};
}
Rect Rect2700(const Rect& r, const Rect& c) {
  return {c.right - r.bottom, r.left, c.right - r.top, r.right};
}

Point Back0(Point p, const Rect&) { return p; }
Point Back900(Point p, const Rect& c) { return {c.bottom - p.y, p.x}; }
Point Back1800(Point p, const Rect& c) { return {c.right - p.x, c.bottom - p.y}; }
Point Back2700(Point p, const Rect& c) { return {p.y, c.right - p.x}; }

}  // namespace

void CoordinateMapper::SetOrientation(int rotation) {
  switch (rotation) {
    case 900:
      mapPoint_ = Point900, mapRect_ = Rect900, mapBack_ = Back900;
      break;
    case 1800:
      mapPoint_ = Point1800, mapRect_ = Rect1800, mapBack_ = Back1800;
      break;
    case 2700:
      mapPoint_ = Point2700, mapRect_ = Rect2700, mapBack_ = Back2700;
      break;
    default:
      // Stored as 0 so that Orientation() and the switches on rotation_ agree with the maps
      // chosen.
      rotation = 0;
      mapPoint_ = Point0, mapRect_ = Rect0, mapBack_ = Back0;
      break;
  }
  rotation_ = rotation;
}

// A turn changes which corner is top left, hence the min and max. At 900 with a 600 x 800 client,
// window {20, 690, 50, 790} gives (110, 20) and (10, 50), ordered to {10, 20, 110, 50}.
Rect CoordinateMapper::MapUpdateRect(const Rect& window, const Rect& client) const {
  Point a = MapPointBack({window.left, window.top}, client);
  Point b = MapPointBack({window.right, window.bottom}, client);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void CoordinateMapper::DrawText(int x, int y, const Rect& clip, DrawContext& dc, const Rect& client,
                                std::u16string_view text, std::span<const int> advances,
                                unsigned options) const {
  const Rect windowClip = MapRect(clip, client);
  Point at = MapPoint({x, y}, client);
  // Rotated text sits one pixel off the mapped reference point.
  switch (rotation_) {
    // All three shifts move the text one pixel towards the top of the page: here page y runs along
    // window x, so x drops by one. The clip stays as mapped.
    case 900:
      at.x -= 1;
      break;
    case 1800:
      at.y += 1;
      break;
    case 2700:
      at.x += 1;
      break;
    default:
      break;
  }
  dc.Surface().TextOut(at.x, at.y, options, &windowClip, text, advances);
}

void CoordinateMapper::DrawLine(Point from, Point to, DrawContext& dc, const Rect& client) const {
  const Point points[2] = {MapPoint(from, client), MapPoint(to, client)};
  dc.Surface().Polyline(points);
}

void CoordinateMapper::DrawPolyline(std::span<const Point> points, DrawContext& dc,
                                    const Rect& client) const {
  std::vector<Point> mapped;
  mapped.reserve(points.size());
  for (Point p : points) mapped.push_back(MapPoint(p, client));
  dc.Surface().Polyline(mapped);
}

void CoordinateMapper::BlitImage(int imageHeight, const Rect& client, int bandHeight,
                                 DrawContext& dc, const Bitmap& bitmap, int x, int y, int width,
                                 int bandTop) const {
  const int W = client.right, H = client.bottom;
  const int w = width, h = bandHeight, t = bandTop, ih = imageHeight;
  DrawingSurface& surface = dc.Surface();
  switch (rotation_) {
    case 900:
      surface.CopyBitmap(bitmap, t, 0, y, H - x - w, h, w);
      break;
    case 1800:
      // A half turn puts the picture's first rows last, so the band is counted from the far end:
      // of 100 rows, a band of 20 with bandTop 0 is read from row 80.
      surface.CopyBitmap(bitmap, 0, ih - h - t, W - x - w, H - y - h, w, h);
      break;
    case 2700:
      surface.CopyBitmap(bitmap, ih - h - t, 0, W - y - h, x, h, w);
      break;
    default:
      surface.CopyBitmap(bitmap, 0, t, x, y, w, h);
      break;
  }
}

}  // namespace tovin
