#include <gtest/gtest.h>

#include <string>

#include "layout/FormatterFixture.h"

namespace tovin::testing {
namespace {

// A book whose reader counts how often a paragraph is decoded.
class CountingText : public MemoryTextFile {
 public:
  Paragraph GetParagraph(int body, int para) override {
    ++decoded;
    return MemoryTextFile::GetParagraph(body, para);
  }
  int decoded = 0;
};

// One paragraph of 300 000 characters in words of four letters, on pages of 10 lines of 20
// characters: a page holds about 200 of them.
class LongParagraphTest : public FormatterTest {
 protected:
  static constexpr int kWords = 60000;

  void SetUp() override {
    std::u16string words;
    for (int i = 0; i < kWords; ++i) words += i == 0 ? u"abcd" : u" abcd";
    long_.AddText(words);
    long_.AddText(u"after");
    book.Doc().SetSecondary(&long_);
    formatter.SetGeometry(140, 0, 130, 1, 0);
  }

  // Lines measured since the last call (one measure a line of plain words); the paragraph
  // makes 15 000.
  int MeasuredLines() {
    int count = 0;
    for (const auto& call : surface.calls)
      count += call.kind == RecordingSurface::Call::Kind::MeasureText;
    surface.Forget();
    return count;
  }

  CountingText long_;
};

TEST_F(LongParagraphTest, PagesThroughItDecodingItOnce) {
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  for (int page = 0; page < 20; ++page) {
    const FilePos before = formatter.PageStart();
    ASSERT_TRUE(formatter.NextPage(dc));
    EXPECT_LT(before, formatter.PageStart());
    EXPECT_EQ(formatter.ColumnLineCount(0), 10);
  }
  EXPECT_EQ(long_.decoded, 1);
  EXPECT_EQ(formatter.PageStart().para, 0);
  // A new parse or another text is decoded again.
  book.Doc().SetSecondary(&long_);
  ASSERT_TRUE(formatter.Reformat(dc));
  EXPECT_EQ(long_.decoded, 2);
}

TEST_F(LongParagraphTest, APageBackIntoItsEndLaysOutAboutAPage) {
  const int length = long_.ParagraphLength(kBody, 0);
  surface.Forget();
  ASSERT_TRUE(formatter.FormatBackward(dc, At(1)));
  EXPECT_LT(MeasuredLines(), 2000);
  ASSERT_EQ(formatter.ColumnLineCount(0), 10);
  const auto lines = formatter.ColumnLines(0);
  EXPECT_EQ(lines.back().position.offset + lines.back().length, length);
  EXPECT_EQ(lines.back().flags & LineLast, LineLast);
  // Paging forward from there comes back to the paragraph after it.
  ASSERT_TRUE(formatter.NextPage(dc));
  EXPECT_EQ(formatter.PageStart(), At(1));
}

TEST_F(LongParagraphTest, APageBackInItsMiddleEndsWhereThePageBegan) {
  const FilePos middle = At(0, 150000);
  ASSERT_TRUE(formatter.FormatBackward(dc, middle));
  EXPECT_LT(MeasuredLines(), 2000);
  const auto lines = formatter.ColumnLines(0);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.back().position.offset + lines.back().length, middle.offset - 1);
}

// A run of 300 000 letters without a break: a page back into its end lays out about a page.
TEST_F(FormatterTest, APageBackIntoAnUnbrokenRunLaysOutAboutAPage) {
  CountingText run;
  run.AddText(std::u16string(300000, u'a'));
  run.AddText(u"after");
  book.Doc().SetSecondary(&run);
  formatter.SetGeometry(140, 0, 130, 1, 0);
  surface.Forget();
  ASSERT_TRUE(formatter.FormatBackward(dc, At(1)));
  int measured = 0;
  for (const auto& call : surface.calls)
    measured += call.kind == RecordingSurface::Call::Kind::MeasureText;
  EXPECT_LT(measured, 2000);
  const auto lines = formatter.ColumnLines(0);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.back().position.offset + lines.back().length, 300000);
  EXPECT_EQ(lines.front().text, std::u16string(20, u'a'));
}

// An empty paragraph before a long one: laying the page out again decodes the long one no
// second time, though the empty one is asked for first each time.
TEST_F(FormatterTest, AnEmptyParagraphKeepsTheLongOneAfterIt) {
  struct Counting : MemoryTextFile {
    Paragraph GetParagraph(int body, int para) override {
      if (para == 1) ++longDecoded;
      return MemoryTextFile::GetParagraph(body, para);
    }
    int longDecoded = 0;
  } run;
  run.AddText(u"");
  run.AddText(std::u16string(300000, u'a'));
  book.Doc().SetSecondary(&run);
  formatter.SetGeometry(140, 0, 130, 1, 0);
  for (int layout = 0; layout < 3; ++layout) {
    ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
    EXPECT_EQ(formatter.Lines().front().position, At(1));
  }
  EXPECT_EQ(run.longDecoded, 1);
}

// 200 000 empty paragraphs, then words: the first page steps over them without decoding each.
TEST_F(FormatterTest, ARunOfEmptyParagraphsIsSteppedOverAtOnce) {
  CountingText empty;
  for (int i = 0; i < 200000; ++i) empty.AddText(u"");
  empty.AddText(u"words at last");
  book.Doc().SetSecondary(&empty);
  formatter.SetGeometry(140, 0, 130, 1, 0);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(PageTexts(), (std::vector<std::string>{"words at last"}));
  EXPECT_EQ(formatter.PageStart(), At(0));
  EXPECT_LT(empty.decoded, 5);
}

}  // namespace
}  // namespace tovin::testing
