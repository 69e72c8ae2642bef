#pragma once

#include <span>
#include <string_view>

#include "platform/Geometry.h"

namespace tovin {

class Bitmap;
class DrawContext;

// Turns coordinates of the unrotated page into window coordinates for the view's rotation (0,
// 900, 1800, 2700 tenths of a degree) and back. client is the window's client rectangle; W and
// H are its right and bottom. The page is W x H at 0 and 1800, H x W at 900 and 2700.
class CoordinateMapper {
 public:
  CoordinateMapper() { SetOrientation(0); }

  // Any value other than 900, 1800 and 2700 means 0.
  void SetOrientation(int rotation);
  int Orientation() const { return rotation_; }

  Point MapPoint(Point page, const Rect& client) const { return mapPoint_(page, client); }
  Rect MapRect(const Rect& page, const Rect& client) const { return mapRect_(page, client); }
  Point MapPointBack(Point window, const Rect& client) const { return mapBack_(window, client); }
  // The page rectangle under a window rectangle: both corners mapped back and ordered.
  Rect MapUpdateRect(const Rect& window, const Rect& client) const;

  // Draws a run of the selected (rotated) font at page point (x, y) with the options of
  // DrawingSurface::TextOut; clip is in page coordinates. With no text it only fills.
  void DrawText(int x, int y, const Rect& clip, DrawContext& dc, const Rect& client,
                std::u16string_view text, std::span<const int> advances, unsigned options) const;
  // A two-point line in the context's pen; the end point is not painted.
  void DrawLine(Point from, Point to, DrawContext& dc, const Rect& client) const;
  void DrawPolyline(std::span<const Point> points, DrawContext& dc, const Rect& client) const;
  // Copies a band of a picture that is already rotated: the band of page width x bandHeight
  // pixels that starts bandTop rows into the unrotated picture of imageHeight rows, placed at
  // page point (x, y).
  void BlitImage(int imageHeight, const Rect& client, int bandHeight, DrawContext& dc,
                 const Bitmap& bitmap, int x, int y, int width, int bandTop) const;

 private:
  using PointMap = Point (*)(Point, const Rect&);
  using RectMap = Rect (*)(const Rect&, const Rect&);

  int rotation_ = 0;
  PointMap mapPoint_ = nullptr;
  RectMap mapRect_ = nullptr;
  PointMap mapBack_ = nullptr;
};

}  // namespace tovin
