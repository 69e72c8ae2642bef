/*
 * Checks the order in which mixed left-to-right and right-to-left text is drawn, and the pixel
 * positions that follow from it. OrderLine fills in the runs of a line first; the lookups between
 * characters, carets and x then read those runs together with the widths. An empty run list means
 * that the characters are drawn as they are stored. Malformed text is held to weaker rules: no
 * character lost or doubled, and no position past the line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/LineOrder.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

// "start-end" with r for a right-to-left run, joined by spaces.
std::string RunsText(const std::vector<LineRun>& runs) {
  std::string text;
  for (const LineRun& run : runs) {
    if (!text.empty()) text += ' ';
    text +=
        std::to_string(run.start) + "-" + std::to_string(run.end) + (run.rightToLeft ? "r" : "");
  }
  return text;
}

LineRecord LineOf(std::u16string text, std::vector<int> widths = {}) {
  LineRecord line;
  line.text = std::move(text);
  line.attrs.assign(line.text.size(), 0);
  // Attributes and widths run parallel to the text, so a caller's widths must have one entry a
  // character.
  line.widths = widths.empty() ? std::vector<int>(line.text.size(), 7) : std::move(widths);
  line.length = static_cast<int>(line.text.size());
  return line;
}

TEST(LineOrderTest, OrdersRunsForTheEye) {
  // Runs are listed from the left of the screen, with indices into the stored text. In "mixed" the
  // Hebrew stands at 3 to 6 and 8 to 11 around the number at 6 to 8, so the eye meets 8-11r, then
  // 6-8, then 3-6r.
  const struct {
    const char* name;
    std::u16string text;
    bool rightToLeft;
    std::string runs;
  } cases[] = {
      {"latin", u"abc def", false, ""},
      {"latin in a right-to-left paragraph", u"abc def", true, ""},
      {"hebrew", u"\u05D0\u05D1 \u05D2\u05D3", false, "0-5r"},
      // Numbers keep their own order inside right-to-left text, and the space before the Latin
      // word stays with the paragraph's direction.
      {"mixed", u"ab \u05D0\u05D1 12 \u05D2\u05D3 cd", false, "0-3 8-11r 6-8 3-6r 11-14"},
      {"latin quoted in hebrew", u"\u05D0 abc \u05D1", true, "5-7r 2-5 0-2r"},
      {"arabic with a bracket", u"\u0645 (\u0646)", true, "0-5r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineRecord line = LineOf(c.text);
    OrderLine(line, c.rightToLeft);
    EXPECT_EQ(RunsText(line.visual), c.runs);
    // The flag follows the paragraph's direction and not the runs: Latin text in a right-to-left
    // paragraph has no runs but still gets it.
    EXPECT_EQ((line.flags & LineRightToLeft) != 0, c.rightToLeft);
  }
}

TEST(LineOrderTest, PlacesEveryCharacterWhereItIsDrawn) {
  // "ab" then two Hebrew letters, 1, 2, 3 and 4 pixels wide: a b | bet alef.
  LineRecord line = LineOf(u"ab\u05D0\u05D1", {1, 2, 3, 4});
  OrderLine(line, false);
  ASSERT_EQ(RunsText(line.visual), "0-2 2-4r");
  EXPECT_EQ(CharacterLefts(line), (std::vector<int>{0, 1, 7, 3}));
  EXPECT_TRUE(CharacterRightToLeft(line, 2));
  EXPECT_FALSE(CharacterRightToLeft(line, 1));
  // The caret stands at the edge where a character begins, which is the right one for Hebrew: alef
  // covers 7 to 10, so caret 2 is at 10. Index 4 is the end of the text, the left edge of bet at
  // 3, and 9 is held to the same place.
  const struct {
    int k;
    int caret;
  } carets[] = {{0, 0}, {1, 1}, {2, 10}, {3, 7}, {4, 3}, {9, 3}};
  for (const auto& c : carets) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(CaretX(line, c.k), c.caret);
  }
  // The far edge in reading direction: the right side of b at 3, but the left side of alef at 7.
  EXPECT_EQ(EdgeAfter(line, 1), 3);
  EXPECT_EQ(EdgeAfter(line, 2), 7);
  // Cells include their left pixel and not their right, so 3 already hits bet and 10 is past the
  // line.
  const struct {
    int x;
    int k;
  } hits[] = {{-1, -1}, {0, 0}, {2, 1}, {3, 3}, {6, 3}, {7, 2}, {9, 2}, {10, -1}};
  for (const auto& c : hits) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(CharacterAtX(line, c.x), c.k);
  }
}

TEST(LineOrderTest, ALeftToRightLineNeedsNoOrder) {
  LineRecord line = LineOf(u"abc", {1, 2, 3});
  OrderLine(line, false);
  EXPECT_TRUE(line.visual.empty());
  EXPECT_EQ(CharacterLefts(line), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(CaretX(line, 2), 3);
  EXPECT_EQ(CharacterAtX(line, 5), 2);
}

TEST(LineOrderTest, TheFirstStrongCharacterDecidesAParagraphThatSaysNothing) {
  // Digits, spaces and punctuation are passed over until a letter decides. The paragraph's own
  // flag wins over Latin text, and with no letter at all the answer is left to right.
  const struct {
    const char16_t* text;
    std::uint8_t flags;
    bool rightToLeft;
  } cases[] = {
      {u"abc \u05D0", 0, false},
      {u"12, \u05D0 abc", 0, true},
      {u"\u00AB\u0645\u00BB abc", 0, true},
      {u"123 ...", 0, false},
      {u"abc", kParaRightToLeft, true},
      {u"", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    Paragraph paragraph{std::u16string(c.text)};
    paragraph.flags = c.flags;
    EXPECT_EQ(ParagraphRightToLeft(paragraph), c.rightToLeft);
  }
}

// Whatever the text, the runs cover each character once.
void ExpectEveryCharacterOnce(const LineRecord& line) {
  // The bounds are asserted before counting, as a run outside the text would write outside this
  // array.
  std::vector<int> seen(line.text.size(), 0);
  for (const LineRun& run : VisualRuns(line)) {
    ASSERT_LE(0, run.start);
    ASSERT_LE(run.start, run.end);
    ASSERT_LE(static_cast<std::size_t>(run.end), line.text.size());
    for (int k = run.start; k < run.end; ++k) ++seen[static_cast<std::size_t>(k)];
  }
  EXPECT_EQ(seen, std::vector<int>(line.text.size(), 1));
}

TEST(LineOrderTest, BadTextIsOrderedWithinBounds) {
  std::u16string deep;
  // Embeddings and isolates far past the depth the algorithm follows, never closed.
  for (int k = 0; k < 130; ++k) deep += k % 2 ? u"\u202B\u05D0" : u"\u2067a";
  for (int k = 0; k < 130; ++k) deep += u"\u202C\u2069(";
  std::u16string marks = u"\u05D0";
  marks.append(1000, u'\u05B8');
  const std::u16string cases[] = {
      deep,
      marks,
      u"\xD800\u05D0\xDC00"
      u"a\xDBFF",           // unpaired surrogates
      u"((((\u05D0]]]]a)",  // unpaired brackets
      std::u16string(1, u'\u202E'),
  };
  for (const std::u16string& text : cases) {
    for (bool rightToLeft : {false, true}) {
      LineRecord line = LineOf(text);
      OrderLine(line, rightToLeft);
      ExpectEveryCharacterOnce(line);
      const std::vector<int> lefts = CharacterLefts(line);
      ASSERT_EQ(lefts.size(), text.size());
      // With 7 pixels a character the total is 7 times the length, and the last cell must start
      // before it.
      for (int left : lefts) EXPECT_LT(left, 7 * static_cast<int>(text.size()));
    }
  }
}

}  // namespace
}  // namespace tovin
