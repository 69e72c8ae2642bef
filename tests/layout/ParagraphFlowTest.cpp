#include <gtest/gtest.h>

#include "layout/FormatterFixture.h"
#include "layout/TextFormatter.h"

namespace tovin::testing {
namespace {

using Texts = std::vector<std::string>;

// Lines of 13 pixels, ten characters of 7 pixels each; a chapter's heading, a subheading and the
// book's own page break between texts.
class FlowTest : public FormatterTest {
 protected:
  void AddParagraph(std::u16string_view words, std::uint8_t flags = 0, std::uint8_t breakBefore = 0,
                    int spaceBefore = 0) {
    Paragraph paragraph{std::u16string(words)};
    paragraph.flags = flags;
    paragraph.breakBefore = breakBefore;
    paragraph.spaceBefore = spaceBefore;
    text.Add(std::move(paragraph));
  }
  void AddBook() {
    AddParagraph(u"Chapter", kParaHeading, kBreakChapter);
    AddParagraph(u"one");
    AddParagraph(u"Section", kParaHeading);
    AddParagraph(u"two");
    AddParagraph(u"Chapter", kParaHeading, kBreakChapter);
    AddParagraph(u"three");
    AddParagraph(u"four", 0, kBreakPage);
    AddParagraph(u"five");
  }
  // The first paragraph of every page, paging forward from the start.
  std::vector<int> PageStarts() {
    std::vector<int> starts;
    EXPECT_TRUE(formatter.FormatForward(dc, At(0)));
    do starts.push_back(formatter.PageStart().para);
    while (formatter.NextPage(dc) && starts.size() < 20);
    return starts;
  }
};

TEST_F(FlowTest, TheHeadingRuleSaysWherePagesBegin) {
  struct Case {
    int rule;
    std::vector<int> starts;
  } cases[] = {
      {kHeadingBreaksEvery, {0, 2, 4, 6}},
      {kHeadingBreaksChapters, {0, 4, 6}},
      // The book's own page break holds whatever the rule.
      {kHeadingBreaksNever, {0, 6}},
  };
  formatter.SetGeometry(70, 0, 400, 1, 0);
  AddBook();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    formatter.SetHeadingBreaks(c.rule);
    EXPECT_EQ(PageStarts(), c.starts);
  }
}

// Headings and pictures at the top of a page keep it open, but not for a second chapter.
TEST_F(FlowTest, ARunOfHeadingsStaysTogetherWithinOneChapter) {
  formatter.SetGeometry(70, 0, 400, 1, 0);
  formatter.SetHeadingBreaks(kHeadingBreaksChapters);
  AddParagraph(u"Book", kParaHeading);
  AddParagraph(u"One", kParaHeading, kBreakChapter);
  AddParagraph(u"Sub", kParaHeading);
  AddParagraph(u"Two", kParaHeading, kBreakChapter);
  AddParagraph(u"text");
  Paragraph plate = Paragraph::Picture(u"plate");
  plate.flags = kParaPicture;
  plate.breakBefore = kBreakChapter;
  text.Add(std::move(plate));
  text.SetPicture(u"plate", 20, 20);
  AddParagraph(u"Three", kParaHeading);
  AddParagraph(u"more");
  EXPECT_EQ(PageStarts(), (std::vector<int>{0, 3, 5}));
}

// Paging back lays out the page forward layout would: from the end of the book it is the whole
// last chapter, not its lines with the end of the chapter before above them.
TEST_F(FlowTest, PagingBackHonoursTheSameRule) {
  formatter.SetGeometry(70, 0, 400, 2, 0);
  AddBook();
  for (int rule : {kHeadingBreaksEvery, kHeadingBreaksChapters, kHeadingBreaksNever}) {
    SCOPED_TRACE(rule);
    formatter.SetHeadingBreaks(rule);
    std::vector<FilePos> starts;
    ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
    do starts.push_back(formatter.PageStart());
    while (formatter.NextPage(dc));
    starts.push_back(At(text.ParagraphCount(kBody)));
    for (std::size_t page = starts.size() - 1; page > 1; --page) {
      ASSERT_TRUE(formatter.FormatBackward(dc, starts[page]));
      EXPECT_EQ(formatter.PageStart(), starts[page - 1]) << page;
      // The page begins in the first column.
      EXPECT_GT(formatter.ColumnLineCount(0), 0);
      const Texts backward = PageTexts();
      ASSERT_TRUE(formatter.FormatForward(dc, formatter.PageStart()));
      EXPECT_EQ(PageTexts(), backward);
    }
  }
}

// Paging back to a chapter from the page forward layout turned to shows the last page forward
// layout gave the chapter before it, however little it holds, and every page above as forward
// layout gave it.
TEST_F(FlowTest, PagingBackThroughChaptersShowsThePagesForwardLayoutTurnedFrom) {
  formatter.SetGeometry(70, 0, 65, 1, 0);  // five lines a page
  for (int chapter = 0; chapter < 3; ++chapter) {
    AddParagraph(u"Chapter", kParaHeading, kBreakChapter);
    for (int k = 0; k < 6 + 3 * chapter; ++k) AddParagraph(u"text");
  }
  std::vector<FilePos> starts;
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  do starts.push_back(formatter.PageStart());
  while (formatter.NextPage(dc));
  ASSERT_GT(starts.size(), 6u);
  for (std::size_t page = starts.size() - 1; page > 0; --page) {
    ASSERT_TRUE(formatter.FormatBackward(dc, starts[page]));
    EXPECT_EQ(formatter.PageStart(), starts[page - 1]) << page;
    EXPECT_EQ(formatter.PageEnd(), starts[page]) << page;
  }
}

TEST_F(FlowTest, SpaceAboveAndBelowHeadingsAndWhatTheBookGives) {
  formatter.SetGeometry(70, 0, 400, 1, 0);
  formatter.SetHeadingBreaks(kHeadingBreaksNever);
  AddParagraph(u"top", kParaHeading);
  AddParagraph(u"text");
  AddParagraph(u"Heading", kParaHeading);
  AddParagraph(u"Sub", kParaHeading);
  AddParagraph(u"text");
  AddParagraph(u"spaced", 0, 0, 5);  // 5/25 inch at 96 pixels an inch
  AddParagraph(u"");
  AddParagraph(u"Heading", kParaHeading);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  struct Case {
    int line;
    int space;
  } cases[] = {
      {0, 0},                    // nothing at the top of the column
      {1, 6},                    // half a line below a heading
      {2, 13},                   // a line above a heading after text
      {3, 0},                    // headings in a row stay together
      {4, 6},  {5, 19}, {6, 0},  // a blank paragraph is space of its own: none next to it
      {7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Line(c.line).space, c.space);
    EXPECT_EQ(Line(c.line).height, 13 + c.space);
    EXPECT_EQ(Line(c.line).ascent, 10 + c.space);
  }
}

TEST_F(FlowTest, SpaceAtTheTopOfAColumnIsDropped) {
  // Two lines a column and a little more: "b" would have a line above it.
  formatter.SetGeometry(70, 0, 32, 2, 0);
  formatter.SetHeadingBreaks(kHeadingBreaksNever);
  AddParagraph(u"x");
  AddParagraph(u"a");
  AddParagraph(u"b", kParaHeading);
  AddParagraph(u"c");
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(PageTexts(), (Texts{"x", "a", "b", "c"}));
  EXPECT_EQ(formatter.ColumnLineCount(0), 2);
  EXPECT_EQ(Line(2).space, 0);
  EXPECT_EQ(Line(3).space, 6);
  // Laid out backwards to the same end, the column that begins with the heading takes no space
  // above it either.
  ASSERT_TRUE(formatter.FormatBackward(dc, At(4)));
  for (int column = 0; column < 2; ++column)
    EXPECT_EQ(formatter.ColumnLines(column).front().space, 0);
}

TEST_F(FlowTest, HugeSpaceIsBounded) {
  formatter.SetGeometry(70, 0, 100, 1, 0);
  AddParagraph(u"a");
  AddParagraph(u"b", 0, 0, 1 << 30);
  AddParagraph(u"c");
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(PageTexts(), (Texts{"a"}));
  ASSERT_TRUE(formatter.NextPage(dc));
  EXPECT_EQ(PageTexts(), (Texts{"b", "c"}));
  EXPECT_EQ(Line(0).space, 0);
}

}  // namespace
}  // namespace tovin::testing
