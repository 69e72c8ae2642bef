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

// A heading never ends a column: with the text after it out of room it goes on to the next
// column or page, and so does what the book keeps with what follows. A page break after it, the
// end of the book, or a run that begins the column leaves it where it is.
TEST_F(FlowTest, HeadingsGoOnWithWhatFollowsThem) {
  struct Case {
    const char* what;
    int columns;
    std::vector<std::vector<std::uint8_t>> book;  // flags, keeping and break of each paragraph
    std::vector<Texts> pages;
  };
  constexpr std::uint8_t H = kParaHeading, K = 1;
  const Case cases[] = {
      // a, b, then the heading with a line above it fills 52 of 60 pixels; c would need 19.
      {"a heading", 1, {{0}, {0}, {H}, {0}, {0}}, {{"p0", "p1"}, {"p2", "p3", "p4"}}},
      {"into the next column", 2, {{0}, {0}, {H}, {0}, {0}}, {{"p0", "p1", "p2", "p3", "p4"}}},
      {"two headings", 1, {{0}, {H}, {H}, {0}}, {{"p0"}, {"p1", "p2", "p3"}}},
      {"kept by the book", 1, {{0}, {0}, {0}, {0, K}, {0}}, {{"p0", "p1", "p2"}, {"p3", "p4"}}},
      {"before a page break", 1, {{0}, {0}, {H}, {0, 0, kBreakPage}}, {{"p0", "p1", "p2"}, {"p3"}}},
      {"at the end", 1, {{0}, {0}, {H}}, {{"p0", "p1", "p2"}}},
      {"a run taller than a column",
       1,
       {{H}, {H}, {H}, {H}, {H}, {0}},
       {{"p0", "p1", "p2", "p3"}, {"p4", "p5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryDocument own;
    for (std::size_t k = 0; k < c.book.size(); ++k) {
      const std::vector<std::uint8_t>& p = c.book[k];
      Paragraph paragraph{u"p" + std::u16string(1, static_cast<char16_t>(u'0' + k))};
      paragraph.flags = p[0];
      paragraph.keepWithNext = p.size() > 1 && p[1];
      paragraph.breakBefore = p.size() > 2 ? p[2] : 0;
      own.Text().Add(std::move(paragraph));
    }
    TextFormatter paging(own.Doc(), false, false);
    paging.SetHeadingBreaks(kHeadingBreaksNever);
    paging.SetGeometry(70, 0, 60, c.columns, 0);
    std::vector<Texts> pages;
    ASSERT_TRUE(paging.FormatForward(dc, At(0)));
    do {
      Texts page;
      for (std::size_t i = 0; i + 1 < paging.Lines().size(); ++i)
        page.push_back(ToUtf8(paging.Lines()[i].text));
      pages.push_back(page);
    } while (paging.NextPage(dc) && pages.size() < 10);
    EXPECT_EQ(pages, c.pages);
  }
}

// Paging back keeps the rule: from the end of a book of sections of every length, no page laid
// out backwards ends a column with a heading, and the last page laid out forwards from where it
// begins is the same page.
TEST_F(FlowTest, PagingBackNeverEndsAColumnWithAHeading) {
  std::vector<bool> heading;
  for (int section = 0; section < 12; ++section) {
    AddParagraph(u"Title", kParaHeading);
    heading.push_back(true);
    for (int k = 0; k <= section % 4; ++k) {
      AddParagraph(u"some words of text");
      heading.push_back(false);
    }
  }
  const int count = text.ParagraphCount(kBody);
  formatter.SetHeadingBreaks(kHeadingBreaksNever);
  for (int columns : {1, 2}) {
    for (int height : {60, 75, 100}) {
      SCOPED_TRACE(std::to_string(columns) + " columns " + std::to_string(height) + " high");
      formatter.SetGeometry(70, 0, height, columns, 0);
      auto checkFeet = [&](const char* way) {
        for (int column = 0; column < columns; ++column) {
          const auto lines = formatter.ColumnLines(column);
          if (lines.empty() || lines.back().position.para + 1 >= count) continue;
          EXPECT_FALSE(heading[static_cast<std::size_t>(lines.back().position.para)])
              << way << " page at " << Describe(formatter.PageStart()) << ", column " << column;
        }
      };
      ASSERT_TRUE(formatter.FormatBackward(dc, At(count)));
      const Texts last = PageTexts();
      const FilePos lastStart = formatter.PageStart();
      int pages = 0;
      do checkFeet("backward");
      while (formatter.FormatBackward(dc, formatter.PageStart()) && ++pages < 100);
      ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
      do checkFeet("forward");
      while (formatter.NextPage(dc));
      ASSERT_TRUE(formatter.FormatForward(dc, lastStart));
      EXPECT_EQ(PageTexts(), last);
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
