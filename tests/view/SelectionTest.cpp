#include <gtest/gtest.h>

#include "layout/FormatterFixture.h"
#include "view/Selection.h"

namespace tovin::testing {
namespace {

// Ten characters of 7 pixels a line, lines 13 pixels high, two columns of 70 pixels.
class SelectionTest : public FormatterTest {
 protected:
  void SetUp() override {
    formatter.SetGeometry(70, 0, 39, 2, 0);
    text.AddText(u"one two three four five");  // "one two" | "three four" | "five"
    text.AddText(u"");
    text.AddText(u"six seven");
    ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  }
  Selection selection;
};

TEST_F(SelectionTest, HitTestFindsCharactersAndTheNearestPlaceOffThem) {
  struct Case {
    Point point;
    FilePos pos;
    bool onCharacter;
  } cases[] = {
      {{3, 2}, At(0, 0), true},     {{13, 15}, At(0, 9), true},  // "three four": the 'h'
      {{69, 15}, At(0, 17), true},                               // the last pixel of the full line
      {{49, 2}, At(0, 7), false},    // right of "one two": after its last character
      {{40, 28}, At(0, 23), false},  // right of "five"
      {{5, 38}, At(0, 19), true},    // third line: 'f' of "five"
      {{-4, 5}, At(0, 0), false},    // left of the page: its start
      {{3, -6}, At(0, 0), false},    // above: the column's first line
      {{72, 2}, At(2, 0), true},     // second column: the empty paragraph at its top is skipped
      {{75, 30}, At(3, 0), false},   // below the second column's lines: the page's end
      {{150, 5}, At(3, 0), false},   // right of the last column: the page's end
  };
  ASSERT_EQ(PageTexts(), (std::vector<std::string>{"one two", "three four", "five", "six seven"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    const HitResult hit = HitTest(formatter, c.point);
    EXPECT_EQ(Describe(hit.pos), Describe(c.pos));
    EXPECT_EQ(hit.onCharacter, c.onCharacter);
  }
}

// A Hebrew paragraph: each line stands at the right and reads from there.
class RightToLeftSelectionTest : public FormatterTest {
 protected:
  void SetUp() override {
    formatter.SetGeometry(70, 0, 39, 1, 0);
    // "abg dhw zhy" in Hebrew letters, then "ab" quoted and a last letter: the lines are
    // "abg dhw" and "zhy ab t".
    text.AddText(u"\u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5 \u05D6\u05D7\u05D9 ab \u05D8");
    ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  }
};

TEST_F(RightToLeftSelectionTest, HitTestFollowsTheLettersWhereTheyStand) {
  // The first line stands at 21..70, the alef at its right end; the second at 14..70: tet,
  // space, "ab" left to right, space, yod, het, zayin from the left.
  struct Case {
    Point point;
    FilePos pos;
    bool onCharacter;
  } cases[] = {
      {{68, 2}, At(0, 0), true},    // the alef, rightmost
      {{22, 2}, At(0, 6), true},    // the last letter of the line, leftmost
      {{45, 2}, At(0, 3), true},    // the space between the words
      {{10, 2}, At(0, 7), false},   // left of the line: after its last character
      {{15, 15}, At(0, 15), true},  // tet
      {{30, 15}, At(0, 12), true},  // the "a" of "ab"
      {{37, 15}, At(0, 13), true},  // its "b"
      {{68, 15}, At(0, 8), true},   // zayin
      {{5, 15}, At(0, 16), false},  // left of the last line: the paragraph's end
  };
  ASSERT_EQ(formatter.Lines()[0].x, 21);
  ASSERT_EQ(formatter.Lines()[1].x, 14);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    const HitResult hit = HitTest(formatter, c.point);
    EXPECT_EQ(Describe(hit.pos), Describe(c.pos));
    EXPECT_EQ(hit.onCharacter, c.onCharacter);
  }
}

TEST_F(RightToLeftSelectionTest, CopiesWhatIsSelectedInTheOrderOfTheBook) {
  // From zayin over "ab": selected where the letters stand, copied as the book has them.
  Selection selection;
  selection.Set(formatter, At(0, 8), 6);
  EXPECT_EQ(selection.Text(book.Doc()), u"\u05D6\u05D7\u05D9 ab");
}

TEST_F(SelectionTest, RepaintsOnlyTheLinesWhoseHighlightChanged) {
  // "three" on the second line of the first column.
  EXPECT_EQ(selection.Set(formatter, At(0, 8), 5), (std::vector<Rect>{{0, 13, 70, 26}}));
  // Growing over the empty paragraph into "six": the rest of the column and the second one.
  EXPECT_EQ(selection.Set(formatter, At(0, 8), 20),
            (std::vector<Rect>{{0, 13, 70, 39}, {70, 0, 140, 13}}));
  EXPECT_TRUE(selection.Set(formatter, At(0, 8), 20).empty());
  // A selection of another body is not highlighted here: the old highlight goes, and clearing
  // that selection then repaints nothing.
  EXPECT_EQ(selection.Set(formatter, {0, 0, 0}, 3).size(), 2u);
  EXPECT_TRUE(selection.Set(formatter, {}, 0).empty());
}

TEST_F(SelectionTest, TextJoinsParagraphsWithCrLfAndNoneAtTheEnd) {
  selection.Set(formatter, At(0, 19), 4 + 1 + 3);
  EXPECT_EQ(selection.Text(book.Doc()), u"five\r\n \r\nsix");
  EXPECT_EQ(selection.Text(book.Doc(), u"\n"), u"five\n \nsix");
  selection.Set(formatter, At(2, 4), 100);  // runs past the book's end
  EXPECT_EQ(selection.Text(book.Doc()), u"seven");
  selection.Set(formatter, At(2, 4), 0);
  EXPECT_EQ(selection.Text(book.Doc()), std::nullopt);
}

TEST_F(SelectionTest, BookmarkProposalTakesASelectionOfTheBodyShown) {
  const FilePos top = At(0, 0);
  EXPECT_EQ(ProposeBookmark(selection, book.Doc(), top).pos, top);
  selection.Set(formatter, At(0, 4), 3);
  const BookmarkProposal proposal = ProposeBookmark(selection, book.Doc(), top);
  EXPECT_EQ(proposal.pos, At(0, 4));
  EXPECT_EQ(proposal.text, u"two");
  const BookmarkProposal elsewhere = ProposeBookmark(selection, book.Doc(), {5, 0, 0});
  EXPECT_EQ(elsewhere.pos, (FilePos{5, 0, 0}));
  EXPECT_TRUE(elsewhere.text.empty());
}

}  // namespace
}  // namespace tovin::testing
