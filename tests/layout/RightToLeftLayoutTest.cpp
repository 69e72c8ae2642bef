#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/FormatterFixture.h"
#include "layout/LineOrder.h"

namespace tovin::testing {
namespace {

// Ten characters of 7 pixels fill a line; Hebrew letters are 7 pixels as any other.
class RightToLeftLayoutTest : public FormatterTest {
 protected:
  void SetUp() override { formatter.SetGeometry(70, 0, 400, 1, 0); }

  // Lays out a page from a new paragraph of the book.
  void Lay(Paragraph paragraph) {
    const int index = text.Add(std::move(paragraph));
    ASSERT_TRUE(formatter.FormatForward(dc, At(index)));
  }
  static Paragraph Hebrew(std::uint8_t flags = 0, int firstIndent = 0) {
    // Three words of three letters: "abg dhw zht" in Hebrew letters.
    Paragraph paragraph(u"\u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5 \u05D6\u05D7\u05D8");
    paragraph.flags = flags;
    paragraph.firstIndent = firstIndent;
    return paragraph;
  }
};

TEST_F(RightToLeftLayoutTest, ARightToLeftParagraphStandsAtTheRight) {
  const struct {
    const char* name;
    std::uint8_t flags;
    bool justify;
    std::vector<int> x;           // of each line
    std::vector<int> spaceWidth;  // the first line's space
  } cases[] = {
      // Two words fill 49 of 70 pixels: the line stands 21 pixels in from the left.
      {"start", 0, false, {21, 49}, {7}},
      {"justified", kParaJustify, false, {0, 49}, {28}},
      {"justified by the setting", 0, true, {0, 49}, {28}},
      {"centred", kParaCenter, false, {10, 24}, {7}},
      {"right", kParaRight, false, {21, 49}, {7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    formatter.SetJustify(c.justify);
    Lay(Hebrew(c.flags));
    ASSERT_GE(PageTexts().size(), 2u);
    EXPECT_EQ(Line(0).x, c.x[0]);
    EXPECT_EQ(Line(1).x, c.x[1]);
    EXPECT_EQ(Line(0).widths[3], c.spaceWidth[0]);
    EXPECT_TRUE(Line(0).flags & LineRightToLeft);
    EXPECT_EQ(Line(0).visual, (std::vector<LineRun>{{0, 7, true}}));
  }
}

TEST_F(RightToLeftLayoutTest, TheFirstLineIsIndentedAtTheRight) {
  // 5/25 inch at 96 pixels an inch: 19 pixels.
  Lay(Hebrew(0, 5));
  EXPECT_EQ(Line(0).x, 70 - 19 - 49);
  EXPECT_EQ(Line(1).x, 70 - 21);
  Paragraph latin(u"abc def ghi");
  latin.firstIndent = 5;
  Lay(latin);
  EXPECT_EQ(Line(0).x, 19);
}

TEST_F(RightToLeftLayoutTest, TheDirectionComesFromTheParagraphOrItsFirstStrongLetter) {
  const struct {
    const char* name;
    const char16_t* text;
    std::uint8_t flags;
    bool rightToLeft;
  } cases[] = {
      {"latin", u"abc def", 0, false},
      {"a paragraph that says so", u"abc def", kParaRightToLeft, true},
      {"a first strong letter in Arabic", u"123 \u0645 abc", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Paragraph paragraph{std::u16string(c.text)};
    paragraph.flags = c.flags;
    Lay(paragraph);
    EXPECT_EQ((Line(0).flags & LineRightToLeft) != 0, c.rightToLeft);
    EXPECT_EQ(Line(0).x, c.rightToLeft ? 70 - 7 * Line(0).length : 0);
  }
}

TEST_F(RightToLeftLayoutTest, WordsOfScriptsWithoutHyphensAreNeverHyphenated) {
  // The reader's points (soft hyphens) inside a Hebrew and an Arabic word and a Latin one.
  const struct {
    std::u16string word;
    bool hyphen;
  } cases[] = {
      {u"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\u05D6\u05D7\u05D8\u05D9\u05DA\u05DB", false},
      {u"\u0645\u0646\u0647\u0648\u0645\u0646\u0647\u0648\u0645\u0646\u0647\u0648", false},
      {u"abcdefghijkl", true},
  };
  formatter.SetHyphenate(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hyphen);
    std::vector<Attr> attrs(c.word.size(), 0);
    attrs[6] = kAttrHyphenBefore;
    Lay(Paragraph(c.word, attrs));
    EXPECT_EQ(Line(0).text.back() == u'-', c.hyphen);
    EXPECT_EQ(Line(0).length, c.hyphen ? 6 : 10);
  }
}

TEST_F(RightToLeftLayoutTest, ALeftToRightLineKeepsNoOrder) {
  Lay(Paragraph(u"abc def ghi"));
  EXPECT_TRUE(Line(0).visual.empty());
  EXPECT_EQ(Line(0).flags, LineFirst | LinePlain);
}

TEST_F(RightToLeftLayoutTest, BadParagraphsAreLaidOutWithinBounds) {
  std::u16string mixed;
  // A long paragraph of both directions, embeddings and isolates deeper than followed, marks.
  while (mixed.size() < 200000) {
    mixed += u"abc \u05D0\u05D1 123 ";
    for (int k = 0; k < 70; ++k) mixed += k % 2 ? u"\u202B" : u"\u2067";
    mixed += u"(\u0645\u0646 [ ";
    mixed.append(300, u'\u0651');
    mixed +=
        u"\xD800 \xDC00"
        u" ";
  }
  formatter.SetGeometry(200, 0, 2000, 1, 0);
  Lay(Paragraph(mixed));
  int at = 0;
  for (std::size_t i = 0; i + 1 < formatter.Lines().size(); ++i) {
    const LineRecord& line = Line(i);
    EXPECT_EQ(line.position.offset, at);
    at += line.length;
    while (at < static_cast<int>(mixed.size()) && mixed[static_cast<std::size_t>(at)] == u' ') ++at;
    EXPECT_EQ(CharacterLefts(line).size(), line.text.size());
  }
  EXPECT_GT(formatter.PageEnd().offset, 0);
}

}  // namespace
}  // namespace tovin::testing
