#include <gtest/gtest.h>

#include "core/Document.h"
#include "layout/FormatterFixture.h"
#include "view/LineSteps.h"
#include "view/Selection.h"

namespace tovin::testing {
namespace {

// A table of two rows of three cells under a line of text: columns of 3, 4 and 2 characters
// (22, 29 and 15 pixels with their frames), rows 14 pixels high from y 13.
class TableSelectionTest : public FormatterTest {
 protected:
  void SetUp() override {
    text.AddText(u"Before");
    TableShape look;
    look.border = 1;
    text.AddGrid({{u"ab", u"cdef", u"g"}, {u"hij", u"k", u"lm"}, {u"n", u"o", u"p"}}, look);
    text.AddText(u"After");
    formatter.SetGeometry(300, 10, 200, 1, 0);
    ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  }
  Selection selection;
};

TEST_F(TableSelectionTest, APointFindsTheCharacterOfItsCell) {
  struct Case {
    Point point;
    FilePos pos;
    bool onCharacter;
  } cases[] = {
      {{10 + 1 + 8, 16}, At(1, 1), true},     // "ab": the 'b'
      {{10 + 23 + 15, 16}, At(2, 2), true},   // "cdef": the 'e'
      {{10 + 52 + 2, 30}, At(6, 0), true},    // "lm": the 'l'
      {{10 + 23 + 20, 30}, At(5, 1), false},  // right of "k", inside its cell: after it
      {{10 + 5, 60}, At(10, 0), true},        // "After", below the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    const HitResult hit = HitTest(formatter, c.point);
    EXPECT_EQ(Describe(hit.pos), Describe(c.pos));
    EXPECT_EQ(hit.onCharacter, c.onCharacter);
  }
}

TEST_F(TableSelectionTest, CopiedCellsStandApartByTabsAndRowsByLineEnds) {
  // From "b" of the first cell to "k" of the second row.
  const FilePos from = At(1, 1);
  selection.Set(formatter, from, -formatter.CharDistance(from, At(5, 1)));
  EXPECT_EQ(selection.Text(book.Doc(), u"\n"), std::u16string(u"b\tcdef\tg\nhij\tk"));
  // The lines that change stand in the table's rows, across the column.
  EXPECT_EQ(selection.Set(formatter, At(2, 0), 4), (std::vector<Rect>{{0, 14, 300, 41}}));
}

TEST_F(TableSelectionTest, OneLineDownBeginsThePageWithTheNextRow) {
  ASSERT_TRUE(StepLineForward(formatter, dc));
  EXPECT_EQ(Describe(formatter.PageStart()), Describe(At(1)));
  ASSERT_TRUE(StepLineForward(formatter, dc));
  EXPECT_EQ(Describe(formatter.PageStart()), Describe(At(4)));
  ASSERT_TRUE(StepLineForward(formatter, dc));
  EXPECT_EQ(Describe(formatter.PageStart()), Describe(At(7)));
  ASSERT_TRUE(StepLineBack(formatter, dc));
  EXPECT_EQ(Describe(formatter.PageStart()), Describe(At(4)));
}

}  // namespace
}  // namespace tovin::testing
