/*
 * Lays out, hit-tests and paints a popup menu in two coordinate systems: an upright one, in which
 * rows run from top to bottom, and the window's own, which the mapper turns by the orientation.
 * Measure has to run first, because placing, hit-testing and painting all read the row height and
 * window size it sets. A mouse event is turned into a row by RowAt, and the handlers answer with
 * an Outcome that asks for a repaint or ends the menu. The hovered row is the only state that
 * events change.
 */
#include "view/ContextMenuWindow.h"

#include <algorithm>
#include <utility>

#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "platform/VirtualKey.h"

namespace tovin {

namespace {

constexpr Colour kFrame = 0xA03020;  // RGB (32, 48, 160)

// At these two orientations the rows run along the window's height, so the upright width is
// height_ and the upright height is width_.
bool Sideways(int orientation) { return orientation == 900 || orientation == 2700; }

}  // namespace

ContextMenuWindow::ContextMenuWindow(std::vector<MenuItemText> items, int orientation)
    : items_(std::move(items)) {
  mapper_.SetOrientation(orientation);
}

void ContextMenuWindow::Measure(DrawContext& dc, const Rect& viewClient) {
  // Multiplying before dividing keeps the precision: at 144 pixels per inch this is 1872 / 96 =
  // 19.
  fontSize_ = 13 * dc.Surface().PixelsPerInch() / 96;
  dc.SelectFont(true, fontSize_, kFontInterfaceText);
  rowHeight_ = dc.FontMetrics().height + 4;
  int widest = 0;
  for (const MenuItemText& item : items_)
    widest = std::max(widest, dc.MeasureText(item.text, 0x7FFFFFFF, {}).width);
  // Paint starts the text at x 3, so 6 leaves three pixels on either side; the 2 in the height is
  // the frame's line above and below the rows.
  int w = widest + 6;
  int h = static_cast<int>(items_.size()) * rowHeight_ + 2;
  if (Sideways(mapper_.Orientation())) std::swap(w, h);
  // The limit comes after the exchange because it concerns the view's real axes: a client 800 wide
  // allows 700. The outer max keeps a size of at least 1 even in an empty view.
  width_ = std::max(1, std::min(w, viewClient.Width() * 7 / 8));
  height_ = std::max(1, std::min(h, viewClient.Height() * 7 / 8));
}

Rect ContextMenuWindow::Place(Point at, const Rect& viewClient) const {
  int x = at.x;
  int y = at.y;
  // The orientation decides which corner of the window lies on the point: top left by default,
  // bottom left at 900, bottom right at 1800, top right at 2700.
  switch (mapper_.Orientation()) {
    case 900:
      y -= height_;
      break;
    case 1800:
      x -= width_, y -= height_;
      break;
    case 2700:
      x -= width_;
      break;
    default:
      break;
  }
  // The left and top limits are applied last, so they win if the menu does not fit.
  x = std::max(viewClient.left, std::min(x, viewClient.right - width_));
  y = std::max(viewClient.top, std::min(y, viewClient.bottom - height_));
  return {x, y, x + width_, y + height_};
}

int ContextMenuWindow::RowAt(Point window) const {
  // Going back to upright coordinates lets one division find the row at every orientation. With a
  // row height of 20, y 1 to 20 is row 0 and y 21 is row 1; the outermost pixel is the frame and
  // belongs to no row.
  const Point p = mapper_.MapPointBack(window, WindowClient());
  const bool sideways = Sideways(mapper_.Orientation());
  const int w = sideways ? height_ : width_;
  const int h = sideways ? width_ : height_;
  if (p.x < 1 || p.x >= w - 1 || p.y < 1 || p.y >= h - 1) return -1;
  const int row = (p.y - 1) / rowHeight_;
  return row < static_cast<int>(items_.size()) ? row : -1;
}

Rect ContextMenuWindow::RowRect(int row) const {
  if (row < 0 || row >= static_cast<int>(items_.size())) return {};
  const int w = Sideways(mapper_.Orientation()) ? height_ : width_;
  const int top = 1 + row * rowHeight_;
  return mapper_.MapRect({1, top, w - 1, top + rowHeight_}, WindowClient());
}

ContextMenuWindow::Outcome ContextMenuWindow::Hover(int row) {
  const bool changed = row != hovered_;
  hovered_ = row;
  return {false, 0, changed};
}

ContextMenuWindow::Outcome ContextMenuWindow::OnMouseMove(Point window) {
  return Hover(RowAt(window));
}

ContextMenuWindow::Outcome ContextMenuWindow::OnButtonDown(Point window) {
  const int row = RowAt(window);
  // A press off the rows ends the menu without a command, while a release there leaves it open.
  if (row < 0) return {true, 0, false};
  return Hover(row);
}

ContextMenuWindow::Outcome ContextMenuWindow::OnButtonUp(Point window) {
  const int row = RowAt(window);
  if (row < 0) return {};
  return {true, items_[static_cast<std::size_t>(row)].command, false};
}

ContextMenuWindow::Outcome ContextMenuWindow::OnKey(std::uint32_t key) {
  const int rows = static_cast<int>(items_.size());
  // Leaving here keeps Home, End and the arrows from hovering a row that does not exist, which
  // Enter would then use as an index.
  if (rows == 0) return {key == vk::Escape || key == vk::Enter, 0, false};
  switch (key) {
    case vk::Enter:
      if (hovered_ < 0) return {};
      return {true, items_[static_cast<std::size_t>(hovered_)].command, false};
    case vk::Escape:
      return {true, 0, false};
    case vk::Home:
      return Hover(0);
    case vk::End:
      return Hover(rows - 1);
    case vk::Up:
      // Both arrows wrap round. With five rows, Up from row 0 or from no row goes to 4, and Down
      // from row 4 or from no row goes to 0.
      return Hover(hovered_ <= 0 ? rows - 1 : hovered_ - 1);
    case vk::Down:
      return Hover(hovered_ < 0 || hovered_ >= rows - 1 ? 0 : hovered_ + 1);
    default:
      return {};
  }
}

void ContextMenuWindow::Paint(DrawContext& dc, const MenuColours& colours) const {
  const Rect client = WindowClient();
  const bool sideways = Sideways(mapper_.Orientation());
  const int w = sideways ? height_ : width_;
  const int h = sideways ? width_ : height_;
  dc.SelectFont(false, fontSize_, kFontInterfaceText);
  const int rows = static_cast<int>(items_.size());
  for (int i = 0; i < rows; ++i) {
    const bool hovered = i == hovered_;
    dc.SetTextColour(hovered ? colours.highlightText : colours.text);
    dc.SetBackColour(hovered ? colours.highlight : colours.background);
    // In a window cut to the view's size the last visible row is shortened so that it stays off
    // the frame. The first row with nothing left ends the loop, since later ones lie lower still.
    const Rect row{1, i * rowHeight_ + 1, w - 1, std::min((i + 1) * rowHeight_ + 1, h - 1)};
    if (row.IsEmpty()) break;
    mapper_.DrawText(3, i * rowHeight_ + 3, row, dc, client,
                     items_[static_cast<std::size_t>(i)].text, {}, kTextOpaque | kTextClipped);
  }
  const int bottom = std::min(rows * rowHeight_ + 1, h - 1);
  if (bottom < h - 1) {
    dc.SetBackColour(colours.background);
    // An empty opaque text serves to fill the space below the last row with the background colour.
    mapper_.DrawText(1, bottom, {1, bottom, w - 1, h - 1}, dc, client, {}, {}, kTextOpaque);
  }
  dc.SetPenColour(kFrame);
  const Point frame[] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}};
  mapper_.DrawPolyline(frame, dc, client);
}

}  // namespace tovin
