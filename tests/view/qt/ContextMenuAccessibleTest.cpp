/*
 * Reads a context menu through Qt's accessibility interfaces: a popup menu whose children are its
 * items, with the hovered item reported as the focused child. The menu is measured first, the
 * widget takes its size from that, and the interfaces are queried once the window is exposed.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "platform/qt/QtDrawingSurface.h"
#include "resources/CommandIds.h"
#include "view/ContextMenuWindow.h"
#include "view/qt/ContextMenuWidget.h"

namespace tovin {
namespace {

TEST(ContextMenuAccessibleTest, IsAPopupMenuOfItsItemsWithTheHoveredOneFocused) {
  QWidget view;
  view.resize(400, 300);
  ContextMenuWindow menu({{u"Copy", command::kCopy}, {u"Add bookmark...", command::kAddBookmark}},
                         0);
  {
    QtDrawingSurface surface;
    DrawContext dc(surface, FontCache::Instance());
    menu.Measure(dc, {0, 0, 400, 300});
  }
  ContextMenuWidget widget(menu, FontCache::Instance(), &view);
  // The size comes from the measuring above. The widget exists before its parent is shown, so it
  // is shown along with it.
  widget.setGeometry(10, 20, menu.Width(), menu.Height());
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::PopupMenu);
  ASSERT_EQ(accessible->childCount(), 2);
  QAccessibleInterface* second = accessible->child(1);
  EXPECT_EQ(second->role(), QAccessible::MenuItem);
  EXPECT_EQ(second->text(QAccessible::Name), "Add bookmark...");
  EXPECT_EQ(second->parent(), accessible);
  EXPECT_EQ(accessible->indexOfChild(second), 1);
  EXPECT_EQ(accessible->focusChild(), nullptr);
  widget.setFocus();
  // End moves to the last item, index 1 of the two.
  QTest::keyClick(&widget, Qt::Key_End);
  EXPECT_EQ(accessible->focusChild(), second);
  EXPECT_TRUE(second->state().focused);
  EXPECT_FALSE(accessible->child(0)->state().focused);
  const QRect box = second->rect();
  EXPECT_EQ(box.height(), menu.RowHeight());
  // An item's rectangle is in screen coordinates, so the widget's own is moved there before the
  // comparison.
  EXPECT_TRUE(widget.rect().translated(widget.mapToGlobal(QPoint(0, 0))).contains(box));
}

}  // namespace
}  // namespace tovin
