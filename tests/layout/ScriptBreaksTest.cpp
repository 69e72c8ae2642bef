#include <gtest/gtest.h>

#include <string>

#include "layout/FormatterFixture.h"
#include "layout/ScriptBreaks.h"

namespace tovin::testing {
namespace {

// "Thai is easy" written as Thai is, without spaces: phasa|thai|ngai|nit|diao.
constexpr std::u16string_view kThai =
    u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E07\u0E48\u0E32\u0E22\u0E19\u0E34\u0E14"
    u"\u0E40\u0E14\u0E35\u0E22\u0E27";

TEST(ScriptBreaksTest, WordsWrittenWithoutSpacesEndWhereTheDictionarySays) {
  EXPECT_EQ(WordBreakWithoutSpaces(kThai, 0, 10), 7);
  EXPECT_EQ(WordBreakWithoutSpaces(kThai, 0, 6), 4);
  EXPECT_EQ(WordBreakWithoutSpaces(kThai, 4, 6), 3);
  EXPECT_EQ(WordBreakWithoutSpaces(kThai, 0, 2), 0);
  EXPECT_EQ(WordBreakWithoutSpaces(u"abcdefgh ijk", 0, 10), 0);
}

TEST(ScriptBreaksTest, ACutNeverPartsALetterFromItsMarks) {
  const struct {
    std::u16string text;
    int fit;
    int cut;
  } cases[] = {
      {u"abe\u0301\u0301f", 4, 2},
      {u"abe\u0301\u0301f", 3, 2},
      {u"abe\u0301\u0301f", 5, 5},
      {u"e\u0301\u0301\u0301", 2, 2},             // one cluster longer than the line: cut
      {u"a\U0001F600b", 2, 1},                    // the two halves of a surrogate pair
      {u"\u0915\u093F\u0924\u093E\u092C", 3, 2},  // Devanagari vowel signs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fit);
    EXPECT_EQ(ClusterStart(c.text, 0, c.fit), c.cut);
  }
}

// Ten characters of 7 pixels a line.
class UnspacedLineTest : public FormatterTest {
 protected:
  void SetUp() override { formatter.SetGeometry(70, 0, 400, 1, 0); }
};

TEST_F(UnspacedLineTest, ThaiBreaksBetweenWords) {
  text.AddText(kThai);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  ASSERT_GE(formatter.Lines().size(), 3u);
  EXPECT_EQ(Line(0).length, 7);
  EXPECT_EQ(Line(1).position.offset, 7);
  EXPECT_EQ(Line(1).length, 7);
}

}  // namespace
}  // namespace tovin::testing
