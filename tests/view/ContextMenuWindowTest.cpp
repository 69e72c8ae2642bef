/*
 * Drives a two-row context menu without a real window: Measured() lays it out against a recording
 * surface, and the tests then ask it for its size, place and rows and for its answers to the mouse
 * and the keys. Measuring has to come first, because the sizes and the row rectangles depend on
 * the font. Most checks of geometry are repeated at 0, 900, 1800 and 2700, where each step of 900
 * is a quarter turn that swaps width and height.
 */
#include <gtest/gtest.h>

#include "fakes/RecordingSurface.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "platform/VirtualKey.h"
#include "resources/CommandIds.h"
#include "view/ContextMenuWindow.h"

namespace tovin {
namespace {

using testing::RecordingSurface;

// The menu font is 13 pixels at 96 pixels per inch: 8 pixels a character, rows of 17 + 4.
class ContextMenuWindowTest : public ::testing::Test {
 protected:
  ContextMenuWindow Measured(int orientation, const Rect& client = {0, 0, 400, 300}) {
    ContextMenuWindow menu({{u"Copy", command::kCopy}, {u"Add bookmark...", command::kAddBookmark}},
                           orientation);
    DrawContext dc(surface, cache);
    menu.Measure(dc, client);
    return menu;
  }

  RecordingSurface surface;
  FontCache cache;
};

TEST_F(ContextMenuWindowTest, MeasuresRowsAndTurnsWithTheView) {
  const ContextMenuWindow upright = Measured(0);
  const int rowHeight = upright.RowHeight();
  EXPECT_EQ(rowHeight, RecordingSurface::Metrics({u"", 13}).Height() + 4);
  // "Add bookmark..." is the longer label with 15 characters, so the width is 15 * 8 + 6 = 126.
  // Two rows of 21 and the frame's 2 pixels make the height 44.
  const int width = 15 * RecordingSurface::Advance({u"", 13}) + 6;
  EXPECT_EQ(upright.Width(), width);
  EXPECT_EQ(upright.Height(), 2 * rowHeight + 2);
  const ContextMenuWindow sideways = Measured(900);
  EXPECT_EQ(sideways.Width(), 2 * rowHeight + 2);
  EXPECT_EQ(sideways.Height(), width);
  // Never more than 7/8 of the view.
  const ContextMenuWindow small = Measured(0, {0, 0, 64, 32});
  // The natural 126 x 44 does not fit here: 7/8 of 64 is 56 and 7/8 of 32 is 28.
  EXPECT_EQ(small.Width(), 56);
  EXPECT_EQ(small.Height(), 28);
}

TEST_F(ContextMenuWindowTest, OpensInTheReadingDirectionAndStaysInsideAtEveryRotation) {
  const Rect client{0, 0, 400, 300};
  for (int orientation : {0, 900, 1800, 2700}) {
    SCOPED_TRACE(orientation);
    const ContextMenuWindow menu = Measured(orientation);
    // From the middle a menu of 126 x 44, turned or not, has room on every side, so it need not be
    // shifted and one of its corners lies exactly on the point.
    const Point middle{200, 150};
    const Rect placed = menu.Place(middle, client);
    EXPECT_EQ(placed.Width(), menu.Width());
    EXPECT_EQ(placed.Height(), menu.Height());
    // The corner at the point is the menu's top-left as the rotated reader sees it.
    EXPECT_EQ(orientation == 1800 || orientation == 2700 ? placed.right : placed.left, middle.x);
    // At 900 the menu opens to the right and up, at 1800 to the left and up, at 2700 to the left
    // and down.
    EXPECT_EQ(orientation == 900 || orientation == 1800 ? placed.bottom : placed.top, middle.y);
    for (Point corner : {Point{399, 299}, Point{0, 0}, Point{399, 0}, Point{0, 299}}) {
      const Rect r = menu.Place(corner, client);
      EXPECT_GE(r.left, 0);
      EXPECT_GE(r.top, 0);
      EXPECT_LE(r.right, 400);
      EXPECT_LE(r.bottom, 300);
    }
  }
}

TEST_F(ContextMenuWindowTest, MouseAndKeysHoverAndChoose) {
  ContextMenuWindow menu = Measured(0);
  const int row = menu.RowHeight();
  EXPECT_TRUE(menu.OnMouseMove({5, row + 5}).repaint);
  EXPECT_EQ(menu.Hovered(), 1);
  // Still the second row, which covers 22 to 42, so the hover does not change and nothing needs
  // repainting.
  EXPECT_FALSE(menu.OnMouseMove({5, row + 6}).repaint);
  menu.OnMouseMove({0, 5});  // the frame is no row
  EXPECT_EQ(menu.Hovered(), -1);
  EXPECT_FALSE(menu.OnKey(vk::Enter).ended);  // nothing hovered
  menu.OnKey(vk::Up);
  EXPECT_EQ(menu.Hovered(), 1);  // wraps from none to the last
  menu.OnKey(vk::Down);
  EXPECT_EQ(menu.Hovered(), 0);  // and round to the first
  menu.OnKey(vk::End);
  const auto chosen = menu.OnKey(vk::Enter);
  EXPECT_TRUE(chosen.ended);
  EXPECT_EQ(chosen.command, command::kAddBookmark);

  // The release chooses by its own point, not by the row that End left hovered. A press inside the
  // menu does not end it, while a press outside ends it with command 0, which stands for no
  // choice.
  const auto up = menu.OnButtonUp({5, 5});
  EXPECT_EQ(up.command, command::kCopy);
  EXPECT_TRUE(up.ended);
  EXPECT_FALSE(menu.OnButtonDown({5, 5}).ended);
  const auto outside = menu.OnButtonDown({menu.Width() + 3, 5});
  EXPECT_TRUE(outside.ended);
  EXPECT_EQ(outside.command, 0u);
  EXPECT_EQ(menu.OnKey(vk::Escape).command, 0u);
  EXPECT_TRUE(menu.OnKey(vk::Escape).ended);
}

TEST_F(ContextMenuWindowTest, RowsAreFoundThroughTheRotation) {
  for (int orientation : {0, 900, 1800, 2700}) {
    SCOPED_TRACE(orientation);
    ContextMenuWindow menu = Measured(orientation);
    CoordinateMapper mapper;
    mapper.SetOrientation(orientation);
    // The rectangle has the menu's turned size, since the point on the upright menu is mapped into
    // window coordinates within it.
    const Rect window{0, 0, menu.Width(), menu.Height()};
    // A point on the second row as the rotated reader sees the menu.
    menu.OnMouseMove(mapper.MapPoint({5, menu.RowHeight() + 5}, window));
    EXPECT_EQ(menu.Hovered(), 1);
  }
  // Upside down the first row lies at the bottom of the window.
  ContextMenuWindow menu = Measured(1800);
  menu.OnMouseMove({5, menu.Height() - 5});
  EXPECT_EQ(menu.Hovered(), 0);
}

TEST_F(ContextMenuWindowTest, EveryRowsRectangleHoldsThePointsThatHoverIt) {
  for (int orientation : {0, 900, 1800, 2700}) {
    SCOPED_TRACE(orientation);
    ContextMenuWindow menu = Measured(orientation);
    for (int row = 0; row < 2; ++row) {
      const Rect box = menu.RowRect(row);
      ASSERT_FALSE(box.IsEmpty());
      menu.OnMouseMove({(box.left + box.right) / 2, (box.top + box.bottom) / 2});
      EXPECT_EQ(menu.Hovered(), row);
      // A row spans the menu between its one-pixel frame lines: across the width at 0 and 1800,
      // along the height at 900 and 2700.
      EXPECT_TRUE(box.Width() == menu.Width() - 2 || box.Height() == menu.Height() - 2);
    }
    EXPECT_TRUE(menu.RowRect(2).IsEmpty());
    EXPECT_TRUE(menu.RowRect(-1).IsEmpty());
  }
}

TEST_F(ContextMenuWindowTest, PaintsEveryRowAndTheFrame) {
  ContextMenuWindow menu = Measured(0);
  // Home hovers the first row, so that one row is painted highlighted and the other plain.
  menu.OnKey(vk::Home);
  DrawContext dc(surface, cache);
  // Measuring has already used this surface; its calls are dropped so that only those of Paint are
  // counted.
  surface.Forget();
  menu.Paint(dc, MenuColours{});
  int rows = 0;
  int frames = 0;
  for (const auto& call : surface.calls) {
    if (call.kind == RecordingSurface::Call::Kind::TextOut && !call.text.empty()) {
      ++rows;
      EXPECT_EQ(call.back, rows == 1 ? MenuColours{}.highlight : MenuColours{}.background);
    }
    if (call.kind == RecordingSurface::Call::Kind::Polyline) {
      ++frames;
      EXPECT_EQ(call.colour, 0xA03020u);
    }
  }
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(frames, 1);
}

}  // namespace
}  // namespace tovin
