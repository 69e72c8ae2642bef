/*
 * Checks the back and forward list through a cursor that divides entries behind the screen from
 * those ahead. Back and Forward take the position now on screen, leave it in the slot they read
 * and return what was there, so the list keeps its length while the reader moves within it. A body
 * of 0 is the book and -1 the dictionary, and the later tests cover lookups, returns and removals
 * that tell the two apart.
 */
#include <gtest/gtest.h>

#include <vector>

#include "view/History.h"

namespace tovin {
namespace {

FilePos P(int para, int body = 0) { return {para, 0, body}; }

std::vector<int> Paras(const History& history) {
  std::vector<int> paras;
  for (const FilePos& pos : history.Entries()) paras.push_back(pos.para);
  return paras;
}

TEST(HistoryTest, EmptyHistoryGoesNowhere) {
  History history;
  EXPECT_FALSE(history.CanBack());
  EXPECT_FALSE(history.CanForward());
  EXPECT_FALSE(history.Back(P(3)));
  EXPECT_FALSE(history.Forward(P(3)));
  EXPECT_FALSE(history.LatestBookPosition());
}

TEST(HistoryTest, TwoBacksThenForwardReturnsToSecondBack) {
  History history;
  history.Push(P(10));  // jumped from 10 to 20
  history.Push(P(20));  // jumped from 20 to 30; 30 on screen
  // The cursor stands past the last entry here, so 30 goes into the slot that held 20: 10, 30 with
  // the cursor on 30. The second Back swaps 20 for 10 in the same way.
  EXPECT_EQ(history.Back(P(30)), P(20));
  EXPECT_EQ(history.Back(P(20)), P(10));
  EXPECT_FALSE(history.CanBack());
  EXPECT_EQ(Paras(history), (std::vector<int>{20, 30}));
  EXPECT_EQ(history.CursorIndex(), 0u);
  // Forward shows what the second Back left.
  EXPECT_EQ(history.Forward(P(10)), P(20));
  EXPECT_EQ(Paras(history), (std::vector<int>{10, 30}));
  EXPECT_TRUE(history.CanBack());
  EXPECT_EQ(history.Forward(P(20)), P(30));
  EXPECT_FALSE(history.CanForward());
  EXPECT_EQ(history.Back(P(30)), P(20));
}

TEST(HistoryTest, NewJumpAfterBackDropsForwardEntries) {
  History history;
  history.Push(P(10));
  history.Push(P(20));
  history.Push(P(30));
  ASSERT_EQ(history.Back(P(40)), P(30));
  ASSERT_EQ(history.Back(P(30)), P(20));  // list 10, 30, 40; cursor at the 30 entry
  // Push cuts the list at the cursor before it appends: 10, 30, 40 becomes 10, then 10, 20.
  history.Push(P(20));
  EXPECT_EQ(Paras(history), (std::vector<int>{10, 20}));
  EXPECT_FALSE(history.CanForward());
  EXPECT_EQ(history.Back(P(99)), P(20));
}

TEST(HistoryTest, KeepsTheHundredLatestEntries) {
  History history;
  // One push too many, so the oldest entry, 0, falls off the front.
  for (int i = 0; i < 101; ++i) history.Push(P(i));
  ASSERT_EQ(history.Size(), 100u);
  EXPECT_EQ(history.Entries().front(), P(1));
  EXPECT_EQ(history.Entries().back(), P(100));
}

TEST(HistoryTest, BookPositionSkipsDictionaryEntries) {
  History history;
  history.Push(P(5));
  history.Push(P(7, -1));
  EXPECT_EQ(history.LatestBookPosition(), P(5));
  history.Back(P(9, -1));  // cursor at the dictionary entry
  EXPECT_EQ(history.LatestBookPosition(), P(5));
  // This Back takes 5 out and leaves 7 in its slot, so both remaining entries are dictionary ones.
  history.Back(P(7, -1));
  EXPECT_FALSE(history.LatestBookPosition());
}

TEST(HistoryTest, ReturnFromDictionaryGoesBackToTheBook) {
  History history;
  history.Push(P(5));      // looked up a word on page 5
  history.Push(P(2, -1));  // followed a link inside the dictionary
  EXPECT_FALSE(history.ReturnFromSecondary(P(5)));
  // Works like repeated Back calls until a book entry comes up: 8 replaces 2, then 2 replaces 5.
  // From a book position, as above, it does nothing.
  EXPECT_EQ(history.ReturnFromSecondary(P(8, -1)), P(5));
  EXPECT_EQ(Paras(history), (std::vector<int>{2, 8}));
  EXPECT_EQ(history.CursorIndex(), 0u);
}

TEST(HistoryTest, ReturnFromDictionaryStopsAtTheFirstEntry) {
  History history;
  history.Push(P(1, -1));
  EXPECT_EQ(history.ReturnFromSecondary(P(4, -1)), P(1, -1));
  History empty;
  EXPECT_FALSE(empty.ReturnFromSecondary(P(4, -1)));
}

TEST(HistoryTest, RemovingABodyPassesTheCursorToTheNextEntryLeft) {
  History history;
  for (const FilePos& pos : {FilePos{1, 0, 0}, FilePos{2, 0, -1}, FilePos{3, 0, -1},
                             FilePos{4, 0, 0}, FilePos{5, 0, -1}})
    history.Push(pos);
  history.Back({6, 0, 0});
  history.Back({5, 0, -1});  // the cursor entry now holds an article, the one after it the book
  // The list is now 1, 2, 3, 5, 6, with 2, 3 and 5 in the dictionary. Removing them takes the
  // cursor's own entry away, so it moves on to 6, at index 1.
  ASSERT_EQ(history.CursorIndex(), 3u);
  history.RemoveBody(-1);
  EXPECT_EQ(history.Entries(), (std::list<FilePos>{{1, 0, 0}, {6, 0, 0}}));
  EXPECT_EQ(history.CursorIndex(), 1u);
  history.RemoveBody(0);
  EXPECT_TRUE(history.Empty());
  EXPECT_FALSE(history.CanForward());
}

}  // namespace
}  // namespace tovin
