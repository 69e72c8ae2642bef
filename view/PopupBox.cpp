/*
 * Lays out the text first, then centres its frame on the point and pushes it back inside the page.
 */
#include "view/PopupBox.h"

#include <algorithm>

#include "layout/PageScene.h"
#include "layout/TextFormatter.h"

namespace tovin {

namespace {

constexpr int kSizeStep = -2;
constexpr int kMaxWidth = 400;
constexpr int kRoom = 21;
constexpr int kEdge = 10;

}  // namespace

PopupLayout LayoutPopup(DrawContext& dc, TextFormatter& formatter, const PageGeometry& g,
                        std::u16string_view text, Point point) {
  PopupLayout layout;
  int width = std::max(1, std::min(g.columnWidth - kRoom, kMaxWidth));
  int height = std::max(1, g.TextHeight() - kRoom);
  formatter.LayoutTextBlock(dc, text, kSizeStep, width, height, layout.lines);
  const int w = width + 6;
  const int h = height + 4;
  int x = std::max(point.x - w / 2, kEdge);
  int y = std::max(point.y - h / 2, kEdge);
  // With a page 600 wide, w 406 and point.x 500, x is first 297, would end at 703 and becomes 184.
  if (x + w > g.pageWidth - kEdge) x = g.pageWidth - w - kEdge;
  if (y + h > g.clientHeight - kEdge) y = g.clientHeight - h - kEdge;
  layout.box = {x, y, x + w, y + h};
  return layout;
}

}  // namespace tovin
