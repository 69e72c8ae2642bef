#include <gtest/gtest.h>

#include "layout/FormatterFixture.h"
#include "view/ReadingProgress.h"

namespace tovin::testing {
namespace {

TEST(ReadingProgress, CountsInTheBarsUnitsAndRoundsThePercentage) {
  struct Case {
    ReadingProgress progress;
    int percent;
    std::u16string text;
  } cases[] = {
      {{0, 10000}, 0, u"0/4, 0%"},
      {{2047, 10000}, 20, u"1/4, 20%"},  // the bar counts the character the page ends before
      {{9999, 10000}, 100, u"4/4, 100%"},
      {{0, 0}, 100, u"0/0, 100%"},  // nothing to read is read through
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress.read);
    EXPECT_EQ(c.progress.Percent(), c.percent);
    EXPECT_EQ(c.progress.Text(), c.text);
  }
}

TEST_F(FormatterTest, ProgressCountsTheCharactersUpToThePageEnd) {
  text.AddText(u"one two three four five");  // 23 characters
  text.AddText(u"six seven");
  formatter.SetGeometry(70, 0, 26, 1, 0);  // "one two" and "three four"
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  const ReadingProgress progress = ProgressOf(book.Doc(), formatter);
  EXPECT_EQ(progress.read, 19);
  EXPECT_EQ(progress.length, 32);
  EXPECT_EQ(progress.Percent(), 59);
}

}  // namespace
}  // namespace tovin::testing
