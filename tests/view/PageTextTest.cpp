#include <gtest/gtest.h>

#include "layout/FormatterFixture.h"
#include "view/PageText.h"

namespace tovin::testing {
namespace {

std::string Describe(const std::optional<FilePos>& pos) {
  return pos ? testing::Describe(*pos) : "none";
}

// Ten characters of 7 pixels a line, lines 13 pixels high, two columns of 70 pixels.
class PageTextTest : public FormatterTest {
 protected:
  void Show(int columns = 2, int height = 39) {
    formatter.SetGeometry(70, 0, height, columns, 0);
    ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
    page = PageText(formatter);
  }
  std::vector<std::u16string> LineTexts() const {
    std::vector<std::u16string> texts;
    for (const PageText::Line& line : page.Lines())
      texts.push_back(page.Text().substr(static_cast<std::size_t>(line.start),
                                         static_cast<std::size_t>(line.end - line.start)));
    return texts;
  }
  PageText page;
};

TEST_F(PageTextTest, ReadsTheColumnsInOrderWithSpacesAtBreaksAndLineFeedsAtParagraphEnds) {
  text.AddText(u"one two three four five");  // "one two" | "three four" | "five"
  text.AddText(u"");                         // skipped at the top of the second column
  text.AddText(u"six seven");
  Show();
  EXPECT_EQ(page.Text(), u"one two three four five\nsix seven\n");
  EXPECT_EQ(LineTexts(),
            (std::vector<std::u16string>{u"one two ", u"three four ", u"five\n", u"six seven\n"}));
  EXPECT_EQ(page.Lines()[3].box, (Rect{70, 0, 133, 13}));
}

TEST_F(PageTextTest, AWordCutAtTheLineEndReadsWhole) {
  std::vector<Attr> attrs(11, 0);
  attrs[7] = kAttrHyphenBefore;
  text.Add(Paragraph(u"programming", attrs));
  text.AddText(u"abcdefghijklmno");  // longer than a line, cut without a hyphen
  formatter.SetHyphenate(true);
  Show(1, 100);
  ASSERT_EQ(PageTexts(), (std::vector<std::string>{"program-", "ming", "abcdefghij", "klmno"}));
  EXPECT_EQ(page.Text(), u"programming\nabcdefghijklmno\n");
  EXPECT_EQ(LineTexts(),
            (std::vector<std::u16string>{u"program", u"ming\n", u"abcdefghij", u"klmno\n"}));
}

TEST_F(PageTextTest, RightToLeftCharactersStandWhereTheyAreDrawn) {
  text.AddText(u"\u05D0\u05D1 \u05D2\u05D3");  // five characters at the right of 70 pixels
  Show(1);
  EXPECT_EQ(page.Text(), u"\u05D0\u05D1 \u05D2\u05D3\n");
  const struct {
    int offset;
    Rect box;
  } cases[] = {
      {0, {63, 0, 70, 13}}, {1, {56, 0, 63, 13}}, {2, {49, 0, 56, 13}},
      {4, {35, 0, 42, 13}}, {5, {35, 0, 35, 13}},  // the paragraph's end, at its left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(page.CharacterBox(c.offset), c.box);
  }
  EXPECT_EQ(page.OffsetAt({65, 5}), 0);
  EXPECT_EQ(page.OffsetAt({40, 5}), 4);
}

TEST_F(PageTextTest, CharactersKnowTheirBoxesAndBookPositions) {
  text.AddText(u"one two three four five");
  text.AddText(u"");
  text.AddText(u"six seven");
  Show();
  struct Case {
    int offset;
    Rect box;
    std::optional<FilePos> pos;
  } cases[] = {
      {0, {0, 0, 7, 13}, At(0, 0)},
      {7, {49, 0, 49, 13}, std::nullopt},    // the space of the break, after "two"
      {9, {7, 13, 14, 26}, At(0, 9)},        // the 'h' of "three"
      {23, {28, 26, 28, 39}, std::nullopt},  // the paragraph's end, after "five"
      {24, {70, 0, 77, 13}, At(2, 0)},       // the 's' of "six" in the second column
      {34, {}, std::nullopt},                // past the end
      {-1, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(page.CharacterBox(c.offset), c.box);
    EXPECT_EQ(Describe(page.PositionOf(c.offset)), Describe(c.pos));
  }
  struct Hit {
    Point point;
    int offset;
  } hits[] = {{{13, 15}, 9}, {{75, 5}, 24}, {{60, 2}, -1}, {{3, 45}, -1}, {{-3, 2}, -1}};
  for (const Hit& h : hits) {
    SCOPED_TRACE(std::to_string(h.point.x) + "," + std::to_string(h.point.y));
    EXPECT_EQ(page.OffsetAt(h.point), h.offset);
  }
  EXPECT_EQ(page.LineAt(9)->start, 8);
  EXPECT_EQ(page.LineAt(19)->start, 19);  // the first character of its line
  EXPECT_EQ(page.LineAt(18)->start, 8);   // the space that ends the line before
  EXPECT_EQ(page.LineAt(page.Length())->start, 24);
}

// The cells of a table's row stand side by side: their lines share a top, as laid out.
TEST_F(PageTextTest, LinesStandWhereTheyAreLaidOutAlsoInATable) {
  text.AddText(u"before");
  text.AddGrid({{u"ab", u"cd"}, {u"ef", u"gh"}});
  Show(1, 100);
  const auto laid = formatter.ColumnLines(0);
  ASSERT_EQ(page.Lines().size(), laid.size());
  for (std::size_t k = 0; k < laid.size(); ++k) {
    SCOPED_TRACE(ToUtf8(laid[k].text));
    EXPECT_EQ(page.Lines()[k].box.top, laid[k].y);
    EXPECT_EQ(page.Lines()[k].box.left, laid[k].x);
  }
  EXPECT_EQ(page.Lines()[1].box.top, page.Lines()[2].box.top);
  EXPECT_LT(page.Lines()[2].box.top, page.Lines()[3].box.top);
}

TEST_F(PageTextTest, TheHighlightRunsFromItsFirstToItsLastCharacterOnThePage) {
  text.AddText(u"one two three four five");
  text.AddText(u"");
  text.AddText(u"six seven");
  Show();
  EXPECT_EQ(page.Highlight(), std::nullopt);
  formatter.SetHighlight(At(0, 8), 20);  // "three" to "six", over the empty paragraph
  page = PageText(formatter);
  EXPECT_EQ(page.Highlight(), (std::pair<int, int>{8, 28}));
  formatter.SetHighlight(At(2, 4), 100);  // runs past the page's end
  page = PageText(formatter);
  EXPECT_EQ(page.Highlight(), (std::pair<int, int>{28, 33}));
}

TEST_F(PageTextTest, APictureReadsAsOneWordWhateverItsSlicesAndInlinePicturesToo) {
  Paragraph paragraph(std::u16string(u"a\0b", 3), {0, kAttrImage, 0});
  paragraph.AddItem({0, 0, u"dot"});
  text.Add(paragraph);
  text.AddPicture(u"p");
  text.SetPicture(u"dot", 7, 10);
  text.SetPicture(u"p", 300, 100);
  Show(1, 400);
  ASSERT_GT(formatter.ColumnLineCount(0), 2);  // the block picture is cut into slices
  EXPECT_EQ(page.Text(), u"aPictureb\nPicture\n");
  ASSERT_EQ(page.Lines().size(), 2u);
  EXPECT_EQ(Describe(page.PositionOf(1)), Describe(At(0, 1)));
  EXPECT_EQ(Describe(page.PositionOf(2)), "none");
  EXPECT_EQ(Describe(page.PositionOf(10)), Describe(At(1, 0)));
  // The block picture's line covers every slice.
  const PageText::Line& picture = page.Lines()[1];
  int height = 0;
  for (const LineRecord& line : formatter.ColumnLines(0)) height += line.height;
  EXPECT_EQ(picture.box.bottom, height);
}

TEST_F(PageTextTest, APageOfOneLongParagraphIsReadWhole) {
  std::u16string longText;
  for (int k = 0; k < 25000; ++k) longText += u"word ";
  text.AddText(longText);
  formatter.SetGeometry(700, 0, 13 * 1000, 1, 0);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  page = PageText(formatter);
  ASSERT_EQ(page.Lines().size(), 1000u);
  // 99 characters a line and the space of its break; the paragraph goes on after the page.
  EXPECT_EQ(page.Length(), 99999);
  EXPECT_EQ(page.OffsetAt({7 * 98 + 1, 13 * 999 + 1}), 99998);
  EXPECT_EQ(page.LineAt(99998)->start, 99900);
}

TEST_F(PageTextTest, ABoxOfFreeTextReadsAsItsParagraphs) {
  int width = 70, height = 200;
  std::vector<LineRecord> lines;
  formatter.LayoutTextBlock(dc, u"one two three four five\r\nsix", 0, width, height, lines);
  ASSERT_EQ(lines.size(), 4u);
  page = PageText(lines, {100, 50});
  EXPECT_EQ(page.Text(), u"one two three four five\nsix\n");
  EXPECT_EQ(page.CharacterBox(0), (Rect{100 + lines[0].x, 50, 107 + lines[0].x, 63}));
}

TEST_F(PageTextTest, AnEmptyPageHasNoText) {
  EXPECT_EQ(page.Length(), 0);
  EXPECT_EQ(page.LineAt(0), nullptr);
  EXPECT_EQ(page.OffsetAt({0, 0}), -1);
}

}  // namespace
}  // namespace tovin::testing
