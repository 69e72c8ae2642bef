/*
 * Checks ParseRow, which matches a text against a pattern and writes each converted field into the
 * next slot. The returned RowMatch tells how the match ended, how many fields were stored and how
 * much input was used, so the tests check it together with the slots.
 */
#include <gtest/gtest.h>

#include "formats/markup/RowParser.h"

namespace tovin {
namespace {

TEST(RowParserTest, IntegerBoundsAndDefaults) {
  // With three numbers the first two clamp and the third is what a star gives: +120 becomes 100,
  // but * gives 127, outside the bounds. With two numbers a star fails with result 2.
  struct Case {
    const char16_t* input;
    const char16_t* pattern;
    int result;
    int fields;
    int value;
  } cases[] = {
      {u"+120", u"%-100,100,127d", 0, 1, 100},
      {u"-120", u"%-100,100,127d", 0, 1, -100},
      {u"-7", u"%-100,100,127d", 0, 1, -7},
      {u"*", u"%-100,100,127d", 0, 1, 127},
      {u"*", u"%-100,100d", 2, 0, 0},
      {u"x", u"%d", 2, 0, 0},
      {u"500", u"%100,10d", 0, 1, 500},  // bounds out of order: no clamping
      {u"5", u"%10d", 0, 1, 10},
      {u"99999999999999", u"%d", 0, 1, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::u16string(c.input).size());
    int value = 0;
    const RowSlot slots[] = {&value};
    RowMatch match = ParseRow(c.input, c.pattern, slots);
    EXPECT_EQ(match.result, c.result);
    EXPECT_EQ(match.fields, c.fields);
    if (c.fields) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(RowParserTest, StringsCharactersAndLiterals) {
  std::u16string word, upto;
  char16_t c = 0;
  char16_t buffer[4];
  const RowSlot slots[] = {&word, &c, &upto, std::span<char16_t>(buffer)};
  RowMatch match = ParseRow(u"name  +  key=value;abcdef", u"%S %c %T=%t", slots);
  EXPECT_EQ(match.result, 0);
  EXPECT_EQ(match.fields, 4);
  EXPECT_EQ(word, u"name");
  EXPECT_EQ(c, u'+');
  EXPECT_EQ(upto, u"key");
  EXPECT_EQ(std::u16string(buffer), u"val");  // cut to the buffer
  // All 25 characters count as consumed, although the last field keeps just three of its twelve to
  // leave room for the terminator.
  EXPECT_EQ(match.consumed, 25u);
}

TEST(RowParserTest, StopsAtMismatchOrBadPattern) {
  int value = 0;
  const RowSlot slots[] = {&value};
  RowMatch mismatch = ParseRow(u"a=1", u"b=%d", slots);
  EXPECT_EQ(mismatch.result, 1);
  EXPECT_EQ(mismatch.consumed, 0u);
  EXPECT_EQ(ParseRow(u"1", u"%q", slots).result, -1);
  EXPECT_EQ(ParseRow(u"1", u"%", slots).result, -1);
  // The input ending early is not a failure; the caller checks the field count.
  RowMatch shortInput = ParseRow(u"12", u"%d %d", slots);
  EXPECT_EQ(shortInput.result, 0);
  EXPECT_EQ(shortInput.fields, 1);
}

}  // namespace
}  // namespace tovin
