/*
 * Sends synthetic keys and mouse events to a shown list and reads the outcome from its signals and
 * its model's row geometry; one test checks the icon and glyph images alone. Each list test adds
 * rows, lays them out with CollapseToLevel or Rebuild, then shows the list and waits until it is
 * exposed before sending input. Mouse events go to the viewport, keys to the list itself. Item
 * numbers count added rows, while click positions count visible rows, so the two differ once a
 * branch is collapsed.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "app/qt/ApplicationImages.h"
#include "app/qt/XListBox.h"

namespace tovin {
namespace {

TEST(ApplicationImagesTest, NineIconsAndThreeGlyphsWithMagentaTransparent) {
  // Ten cells of 16 pixels: the empty image 0 and the nine icons after it.
  EXPECT_EQ(ApplicationImages().size(), QSize(10 * 16, 16));
  EXPECT_EQ(ExpandGlyphs().size(), QSize(3 * 13, 13));
  EXPECT_EQ(qAlpha(ApplicationImages().pixel(0, 0)), 0);  // image 0 is empty
  EXPECT_EQ(qAlpha(ExpandGlyphs().pixel(4, 6)), 255);     // the collapsed triangle
}

TEST(XListBoxTest, KeysReachEveryRowAndClicksNotifyTheOwner) {
  XListBox list;
  list.resize(200, 100);
  // Rows 0, 3, 6 and 9 are at level 0 and each has the two rows after it at level 1.
  for (int k = 0; k < 12; ++k) list.AddItem(u"row", u"1%", -1, k % 3 == 0 ? 0 : 1, k);
  list.CollapseToLevel(-1);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  for (int k = 0; k < 12; ++k) {
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.CurrentItem(), k);
  }
  // The last row is inside the window.
  const ListBoxModel& model = list.Model();
  EXPECT_LE(model.RowTop(model.VisibleCount() - 1) + model.RowHeight(), model.ClientHeight());
  QTest::keyClick(&list, Qt::Key_Home);
  QTest::keyClick(&list, Qt::Key_Left);
  // Left on row 0 hides its children, rows 1 and 2, so 12 - 2 = 10 rows stay visible.
  EXPECT_EQ(model.VisibleCount(), 10);

  QSignalSpy right(&list, &XListBox::RightPressed);
  QSignalSpy twice(&list, &XListBox::DoubleClicked);
  // Three pixels into the second visible row, which is item 3 now that items 1 and 2 are hidden.
  const QPoint second(100, model.RowHeight() + 3);
  QTest::mouseClick(list.viewport(), Qt::RightButton, {}, second);
  EXPECT_EQ(right.count(), 1);
  EXPECT_EQ(list.CurrentItem(), 3);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second);
  EXPECT_EQ(twice.count(), 1);
}

// Three one-line rows in a shown list.
void ShowThreeRows(XListBox& list) {
  list.resize(200, 100);
  for (int k = 0; k < 3; ++k) list.AddItem(u"row", std::nullopt, -1, 0, k);
  list.Rebuild();
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
}

TEST(XListBoxTest, TheMenuKeyIsARightPressOnTheCurrentRow) {
  XListBox list;
  ShowThreeRows(list);
  QSignalSpy right(&list, &XListBox::RightPressed);
  QTest::keyClick(&list, Qt::Key_Menu);
  EXPECT_EQ(right.count(), 0);  // no current row
  list.SetCurrentItem(1);
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
        std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
    // Each key is counted afresh, so right[0] below is the press this key made.
    right.clear();
    QTest::keyClick(&list, key, modifiers);
    ASSERT_EQ(right.count(), 1);
    const QPoint at = right[0][0].toPoint();
    EXPECT_EQ(list.Model().HitTest(at.y()), 1);
  }
}

TEST(XListBoxTest, OnlyTheReleaseOfAPressIsTold) {
  XListBox list;
  ShowThreeRows(list);
  QSignalSpy released(&list, &XListBox::LeftReleased);
  QSignalSpy twice(&list, &XListBox::DoubleClicked);
  const QPoint first(100, 3);
  // A double click as the window system gives it: the second press comes as the double click.
  QTest::mousePress(list.viewport(), Qt::LeftButton, {}, first);
  QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, first);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, first);
  QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, first);
  EXPECT_EQ(released.count(), 1);
  EXPECT_EQ(twice.count(), 1);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, first);
  EXPECT_EQ(released.count(), 2);
}

}  // namespace
}  // namespace tovin
