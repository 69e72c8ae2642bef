/*
 * Checks the list box's logic without a window: which items are visible, which is current, how far
 * the list is scrolled and what has to be repainted. Items form a flat sequence whose levels make
 * a tree, an item's descendants being the deeper ones right after it. Tests add items, call
 * Rebuild or CollapseToLevel before they look at rows, and then send keys, presses or scroll
 * actions. Item numbers count the whole sequence, while row numbers count what is visible, and the
 * two differ once something is collapsed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ListBoxModel.h"

namespace tovin {
namespace {

using Key = ListBoxModel::Key;

// Rows 26 pixels high (lines of 13) in a window of four rows.
class ListBoxModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.SetLineHeight(13);
    model.SetClientHeight(4 * 26);
  }
  // The data of an item is ten times its index, so the two cannot be mistaken for each other.
  void Add(std::vector<int> levels) {
    for (int level : levels)
      model.AddItem(u"item", std::nullopt, -1, level, model.ItemCount() * 10);
  }
  // Turns the visible rows, from the top, into item numbers; a gap in the result is a hidden item.
  std::vector<int> Shown() const {
    std::vector<int> rows;
    for (int r = 0; r < model.VisibleCount(); ++r) rows.push_back(model.VisibleItem(r));
    return rows;
  }

  ListBoxModel model;
};

TEST_F(ListBoxModelTest, CollapsedItemsHideTheirDescendantsAndDeeperItemsSetTheTreeFlag) {
  Add({0, 0, 0});
  model.Rebuild();
  EXPECT_FALSE(model.TreeFlag());  // a flat list never shows glyphs

  model.Clear();
  Add({0, 1, 2, 1, 0, 1});
  model.CollapseToLevel(0);
  EXPECT_TRUE(model.TreeFlag());
  EXPECT_EQ(Shown(), (std::vector<int>{0, 4}));
  // Level 1 items show but stay collapsed, so item 2, at level 2, is the one left out. A level of
  // -1 expands the whole tree.
  model.CollapseToLevel(1);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 3, 4, 5}));
  model.CollapseToLevel(-1);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(model.HasChildren(1));
  EXPECT_FALSE(model.HasChildren(2));
  EXPECT_FALSE(model.HasChildren(5));
}

// The second Left finds the item collapsed already, so it asks for no full repaint and leaves the
// current item where it is.
TEST_F(ListBoxModelTest, LeftCollapsesAnExpandedParentOnceAndNeverMovesToTheParent) {
  Add({0, 1, 1, 0});
  model.CollapseToLevel(-1);
  model.SetCurrentItem(0);
  EXPECT_TRUE(model.OnKey(Key::Collapse).all);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 3}));
  const ListBoxModel::Change again = model.OnKey(Key::Collapse);
  EXPECT_FALSE(again.all);
  EXPECT_EQ(model.CurrentItem(), 0);
  model.OnKey(Key::Expand);
  EXPECT_EQ(model.VisibleCount(), 4);
  // On a child, Left does nothing at all.
  model.SetCurrentItem(1);
  model.OnKey(Key::Collapse);
  EXPECT_EQ(model.CurrentItem(), 1);
  EXPECT_EQ(model.VisibleCount(), 4);
}

// Nothing is current at first, so the first Down takes item 0 rather than 1. Twelve presses on ten
// rows then show that the last row holds.
TEST_F(ListBoxModelTest, TheKeyboardReachesEveryRowAndPagesStopAtTheEnds) {
  Add(std::vector<int>(10, 0));
  model.Rebuild();
  std::vector<int> reached;
  for (int k = 0; k < 12; ++k) {
    model.OnKey(Key::Down);
    reached.push_back(model.CurrentItem());
  }
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}));
  // The last row is at the bottom of the window.
  EXPECT_EQ(model.Scroll(), 10 * 26 - 4 * 26);
  model.OnKey(Key::Up);
  EXPECT_EQ(model.CurrentItem(), 8);
  model.OnKey(Key::PageDown);
  EXPECT_EQ(model.CurrentItem(), 9);
  model.OnKey(Key::Home);
  EXPECT_EQ(model.CurrentItem(), 0);
  EXPECT_EQ(model.Scroll(), 0);  // the row above the window comes to the top
  model.OnKey(Key::PageDown);
  // A page is the four rows of the window: 0 + 4 = 4.
  EXPECT_EQ(model.CurrentItem(), 4);
  model.OnKey(Key::PageUp);
  EXPECT_EQ(model.CurrentItem(), 0);
  model.OnKey(Key::End);
  EXPECT_EQ(model.CurrentItem(), 9);
}

TEST_F(ListBoxModelTest, MovingInsideTheWindowRepaintsTwoRowsAndOutsideScrollsJustEnough) {
  Add(std::vector<int>(10, 0));
  model.Rebuild();
  model.SetCurrentItem(2);
  // With no scrolling, rows 0 to 3 are in the window, so moving from 2 to 3 repaints just those
  // two. Row 4 ends at 5 * 26 = 130, which is 26 more than the window's 104, hence a scroll of one
  // row.
  ListBoxModel::Change inside = model.OnKey(Key::Down);
  EXPECT_FALSE(inside.all);
  EXPECT_EQ(inside.oldItem, 2);
  EXPECT_EQ(inside.newItem, 3);
  ListBoxModel::Change outside = model.OnKey(Key::Down);
  EXPECT_TRUE(outside.all);
  EXPECT_TRUE(outside.scrolled);
  EXPECT_EQ(model.Scroll(), 26);
}

TEST_F(ListBoxModelTest, EnsureVisibleExpandsAncestorsAndCentresWithinTheList) {
  Add({0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  model.CollapseToLevel(0);
  // Items 1 and 2 are hidden under item 0, which leaves 12 - 2 = 10 rows.
  EXPECT_EQ(model.VisibleCount(), 10);
  model.EnsureVisible(2, true);
  EXPECT_EQ(model.VisibleCount(), 12);
  EXPECT_EQ(model.Scroll(), 0);  // row 2 less half a page is above the top
  // Centring puts half a page, two rows, above the item: 8 * 26 - 52 = 156. For item 11 the same
  // sum gives 234, more than the largest scroll of 12 * 26 - 104 = 208.
  model.EnsureVisible(8, true);
  EXPECT_EQ(model.Scroll(), 26 * (8 - 2));
  model.EnsureVisible(11, true);
  EXPECT_EQ(model.Scroll(), model.MaxScroll());  // not past the list's end
  // Not centred: a row inside changes nothing, one above comes to the top.
  EXPECT_FALSE(model.EnsureVisible(10, false));
  EXPECT_TRUE(model.EnsureVisible(1, false));
  EXPECT_EQ(model.Scroll(), 26);
}

TEST_F(ListBoxModelTest, DeletingTheLastRowMakesTheOneBeforeItCurrent) {
  Add({0, 0, 0});
  model.Rebuild();
  model.SetCurrentItem(2);
  model.DeleteItem(2);
  EXPECT_EQ(model.ItemCount(), 2);
  // The current item must stay within the list, so 2 becomes 1; the visible rows are brought up to
  // date without a call to Rebuild.
  EXPECT_EQ(model.CurrentItem(), 1);
  EXPECT_EQ(model.VisibleCount(), 2);
  model.DeleteItem(7);  // out of range
  EXPECT_EQ(model.ItemCount(), 2);
}

TEST_F(ListBoxModelTest, ScrollingIsLimitedToTheListAndTheBarIsEmptyWhenAllFits) {
  Add({0, 0, 0});
  model.Rebuild();
  EXPECT_EQ(model.ScrollRange(), 0);
  EXPECT_EQ(model.ScrollPage(), 0);
  EXPECT_FALSE(model.Wheel(-120, 3));
  model.Clear();
  Add(std::vector<int>(20, 0));
  model.Rebuild();
  // The range is the last pixel's number, counted from 0, so 520 pixels of rows give 519.
  EXPECT_EQ(model.ScrollRange(), 20 * 26 - 1);
  EXPECT_EQ(model.ScrollPage(), 4 * 26);
  // One notch of -120 at three lines a notch moves three rows down, a line here being a whole row.
  EXPECT_TRUE(model.Wheel(-120, 3));
  EXPECT_EQ(model.Scroll(), 3 * 26);
  model.ScrollBy(ListBoxModel::ScrollAction::PageDown);
  EXPECT_EQ(model.Scroll(), 7 * 26);
  // False means that the position did not change.
  EXPECT_FALSE(model.ScrollBy(ListBoxModel::ScrollAction::Track, -5));
  model.ScrollBy(ListBoxModel::ScrollAction::Bottom);
  EXPECT_EQ(model.Scroll(), 16 * 26);
  model.Wheel(-1200, 3);
  EXPECT_EQ(model.Scroll(), 16 * 26);
  EXPECT_EQ(model.HitTest(0), 16);
  // The window's pixels run from 0 to 103, so 104 hits no row.
  EXPECT_EQ(model.HitTest(4 * 26), -1);
}

TEST_F(ListBoxModelTest, SortOrdersByDataThenTextWithoutRegardToCaseMissingTextsFirst) {
  model.AddItem(u"banana", std::nullopt, -1, 0, 1);
  model.AddItem(u"Apple", std::nullopt, -1, 0, 1);
  model.AddItem(std::nullopt, std::nullopt, -1, 0, 1);
  model.AddItem(u"cherry", std::nullopt, -1, 0, 0);
  model.AddItem(u"", std::nullopt, -1, 0, 1);
  model.Sort();
  std::vector<std::u16string> order;
  // The dash stands for a missing text, which would otherwise look the same as the empty one.
  for (int k = 0; k < model.ItemCount(); ++k) order.push_back(model.ItemText(k).value_or(u"-"));
  EXPECT_EQ(order, (std::vector<std::u16string>{u"cherry", u"-", u"", u"Apple", u"banana"}));
}

// A fetched text is kept: the second request for item 1 does not reach the callback. Column and
// index are packed into one number, so 1002 is column 1 of item 2.
TEST_F(ListBoxModelTest, TextsComeThroughTheCallbackOnceAndOnlyWhenAsked) {
  std::vector<int> asked;
  model.SetTextCallback([&](int column, int index, int data) {
    asked.push_back(column * 1000 + index);
    return std::u16string(1, static_cast<char16_t>(u'a' + data));
  });
  for (int k = 0; k < 3; ++k) model.AddItem(std::nullopt, std::nullopt, -1, 0, k);
  EXPECT_EQ(model.Text(1, 0), u"b");
  EXPECT_EQ(model.Text(1, 0), u"b");
  EXPECT_EQ(model.Text(2, 1), u"c");
  EXPECT_EQ(asked, (std::vector<int>{1, 1002}));
  model.SetItemText(1, u"new");
  EXPECT_EQ(model.Text(1, 0), u"new");
}

// The last argument of Press is the glyph's width. At x = 20 the press lies beyond the 13 pixels;
// at x = 5 it is on the glyph and hides both children. A width of 0 leaves nothing to hit, so the
// item stays collapsed.
TEST_F(ListBoxModelTest, APressOnTheGlyphTogglesAndElsewhereOnlySelects) {
  Add({0, 1, 1});
  model.CollapseToLevel(-1);
  model.Press(20, 5, 13);  // right of the glyph: selects
  EXPECT_EQ(model.CurrentItem(), 0);
  EXPECT_EQ(model.VisibleCount(), 3);
  EXPECT_TRUE(model.Press(5, 5, 13).all);
  EXPECT_EQ(model.VisibleCount(), 1);
  model.Press(5, 5, 0);  // glyphs not loaded yet
  EXPECT_EQ(model.VisibleCount(), 1);
}

}  // namespace
}  // namespace tovin
