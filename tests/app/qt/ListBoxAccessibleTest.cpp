/*
 * Reads the list box through Qt's accessibility interface and compares roles, names, states and
 * geometry with the items put in. Each test adds its items, calls Show, and then works with the
 * row interfaces reached from the list's own one. The same widget reports itself as a list when
 * its items are all at one level and as a tree when they are nested.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <string>

#include "app/qt/XListBox.h"

namespace tovin {
namespace {

// A list of chapters with their percentages, shown, as assistive technology reads it.
class ListBoxAccessibleTest : public ::testing::Test {
 protected:
  ListBoxAccessibleTest() {
    list.resize(200, 100);
    list.SetTextCallback([](int column, int index, int) {
      // Column 0 becomes the row's accessible name, the other its description: index 2 reads as
      // "Chapter C" and "7%".
      return column == 0 ? u"Chapter " + std::u16string(1, u'A' + index) : std::u16string(u"7%");
    });
  }
  // Call it after the items are added. A failed ASSERT in here leaves only Show, not the test that
  // called it.
  void Show() {
    list.Rebuild();
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    accessible = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(accessible, nullptr);
  }
  QAccessibleInterface* Row(int k) const { return accessible->child(k); }

  XListBox list;
  QAccessibleInterface* accessible = nullptr;
};

TEST_F(ListBoxAccessibleTest, AFlatListHasItsShownRowsWithTheCurrentOneSelected) {
  for (int k = 0; k < 12; ++k) list.AddItem(std::nullopt, std::nullopt, -1, 0, k);
  Show();
  EXPECT_EQ(accessible->role(), QAccessible::List);
  ASSERT_EQ(accessible->childCount(), 12);
  QAccessibleInterface* third = Row(2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->role(), QAccessible::ListItem);
  EXPECT_EQ(third->text(QAccessible::Name), "Chapter C");
  EXPECT_EQ(third->text(QAccessible::Description), "7%");
  EXPECT_EQ(third->parent(), accessible);
  EXPECT_EQ(accessible->indexOfChild(third), 2);
  EXPECT_FALSE(third->state().selected);
  EXPECT_FALSE(third->state().offscreen);
  EXPECT_TRUE(Row(11)->state().offscreen);  // below the window

  list.setFocus();
  list.SetCurrentItem(2);
  EXPECT_TRUE(third->state().selected);
  EXPECT_EQ(accessible->focusChild(), third);
  // The row's box is the second line pair of the list, and that point finds it.
  const QRect box = third->rect();
  EXPECT_EQ(box.height(), list.Model().RowHeight());
  EXPECT_EQ(accessible->childAt(box.center().x(), box.center().y()), third);
}

TEST_F(ListBoxAccessibleTest, ATreeTellsWhichRowsAreExpandedAndForgetsRowsThatWent) {
  // Levels run 0, 1, 1, 0, 1, 1, so A and D are the parents of two rows each.
  for (int k = 0; k < 6; ++k) list.AddItem(std::nullopt, std::nullopt, -1, k % 3 == 0 ? 0 : 1, k);
  Show();
  EXPECT_EQ(accessible->role(), QAccessible::Tree);
  QAccessibleInterface* top = Row(0);
  EXPECT_EQ(top->role(), QAccessible::TreeItem);
  EXPECT_TRUE(top->state().expandable);
  EXPECT_TRUE(top->state().expanded);
  EXPECT_FALSE(Row(1)->state().expandable);

  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Home);
  QTest::keyClick(&list, Qt::Key_Left);  // collapses "Chapter A"
  // Collapsing A hides B and C: six rows less two leaves four, and D moves up to row 1.
  ASSERT_EQ(accessible->childCount(), 4);
  top = Row(0);
  EXPECT_TRUE(top->state().collapsed);
  EXPECT_FALSE(top->state().expanded);
  EXPECT_EQ(Row(1)->text(QAccessible::Name), "Chapter D");

  list.Clear();
  EXPECT_EQ(accessible->childCount(), 0);
  // With the rows gone, an index that was good before must give null.
  EXPECT_EQ(accessible->child(0), nullptr);
  EXPECT_EQ(accessible->focusChild(), nullptr);
}

}  // namespace
}  // namespace tovin
