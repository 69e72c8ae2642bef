#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/CoordinateMapper.h"
#include "platform/DrawingSurface.h"
#include "platform/Geometry.h"

namespace tovin {

class DrawContext;

// The system's menu colours, which the window supplies.
struct MenuColours {
  Colour text = 0x000000;
  Colour background = 0xF0F0F0;
  Colour highlightText = 0xFFFFFF;
  Colour highlight = 0xD77800;  // 0x00BBGGRR
};

struct MenuItemText {
  std::u16string text;
  unsigned command = 0;
};

// The view's own context menu: rows of item texts drawn through the view's rotation, so that
// it reads the same way as the page. It is measured, placed inside the view and then driven by
// the events its window receives (points in the menu window's coordinates) until one ends it
// with a command or with 0.
class ContextMenuWindow {
 public:
  ContextMenuWindow(std::vector<MenuItemText> items, int orientation);

  // Row height and size from the menu font, 13 pixels at 96 pixels per inch; the size is
  // exchanged at 900 and 2700 and kept within 7/8 of the view's client size.
  void Measure(DrawContext& dc, const Rect& viewClient);
  // The menu window's rectangle in the view: opening from the point in the rotated reading
  // direction, moved inside the client rectangle.
  Rect Place(Point at, const Rect& viewClient) const;

  struct Outcome {
    bool ended = false;
    unsigned command = 0;  // when ended: the chosen command or 0
    bool repaint = false;
  };
  Outcome OnMouseMove(Point window);
  Outcome OnButtonDown(Point window);
  Outcome OnButtonUp(Point window);
  Outcome OnKey(std::uint32_t key);
  // Losing the mouse capture or the focus ends the menu without a command.
  Outcome OnLost() { return {true, 0, false}; }

  // Paints the whole window: the rows, the hovered one highlighted, and a frame.
  void Paint(DrawContext& dc, const MenuColours& colours) const;

  int Hovered() const { return hovered_; }
  // A row's rectangle in the menu window, after the rotation; empty out of range.
  Rect RowRect(int row) const;
  int RowHeight() const { return rowHeight_; }
  // The window's size, after the exchange for the rotation.
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<MenuItemText>& Items() const { return items_; }

 private:
  Rect WindowClient() const { return {0, 0, width_, height_}; }
  // The row under a window point, or -1.
  int RowAt(Point window) const;
  Outcome Hover(int row);

  std::vector<MenuItemText> items_;
  CoordinateMapper mapper_;
  int hovered_ = -1;
  int rowHeight_ = 1;
  int width_ = 1;
  int height_ = 1;
  int fontSize_ = 13;
};

}  // namespace tovin
