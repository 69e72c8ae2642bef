#include <gtest/gtest.h>

#include "layout/FormatterFixture.h"
#include "layout/TextFormatter.h"
#include "platform/DesktopFonts.h"

namespace tovin::testing {
namespace {

using Texts = std::vector<std::string>;

// Ten characters of 7 pixels fill a line.
class LineBreakTest : public FormatterTest {
 protected:
  void SetUp() override { formatter.SetGeometry(70, 0, 400, 1, 0); }

  Texts Lay(std::u16string_view paragraph) {
    text.AddText(paragraph);
    EXPECT_TRUE(formatter.FormatForward(dc, At(0)));
    return PageTexts();
  }
};

TEST_F(LineBreakTest, BreaksAtSpacesAndDropsThem) {
  EXPECT_EQ(Lay(u"one two three four five"), (Texts{"one two", "three four", "five"}));
  EXPECT_EQ(Line(0).flags, LineFirst | LinePlain);
  EXPECT_EQ(Line(1).flags, LinePlain);
  EXPECT_EQ(Line(2).flags, LineLast | LinePlain);
  EXPECT_EQ(Line(1).position, At(0, 8));
  EXPECT_EQ(Line(1).length, 10);
  EXPECT_EQ(Line(1).widths, std::vector<int>(10, 7));
  EXPECT_EQ(Line(1).height, 13);
  EXPECT_EQ(Line(1).ascent, 10);
}

TEST_F(LineBreakTest, CutsAWordLongerThanTheLineWithoutAHyphen) {
  EXPECT_EQ(Lay(u"abcdefghijklmnopqrstuvwxy"), (Texts{"abcdefghij", "klmnopqrst", "uvwxy"}));
}

TEST_F(LineBreakTest, ALineTakesAtLeastOneCharacter) {
  cache.Configure(0, u"Tahoma", 100, false, 0);  // 58 pixels a character, wider than any line
  formatter.SetGeometry(50, 0, 400, 1, 0);
  EXPECT_EQ(Lay(u"abc"), (Texts{"a", "b", "c"}));
  EXPECT_EQ(Line(0).widths, std::vector<int>{58});
}

TEST_F(LineBreakTest, DashesBreakCompoundWords) {
  struct Case {
    const char16_t* text;
    Texts lines;
  } cases[] = {
      // Broken after the dash, which stays at the end of the line.
      {u"xx well-known", {"xx well-", "known"}},
      {u"xx well\u2014known", {"xx well\u2014", "known"}},
      {u"xx well\u2013known", {"xx well\u2013", "known"}},
      // A dash before a digit or a punctuation mark is no break place.
      {u"xx well-12345", {"xx", "well-12345"}},
      {u"xx well-,2345", {"xx", "well-,2345"}},
      // A dash that would be the first character of the next line does not count.
      {u"abcdefghij-klm", {"abcdefghij", "-klm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    MemoryDocument fresh;
    fresh.Text().AddText(c.text);
    TextFormatter f(fresh.Doc(), false, false);
    f.SetGeometry(70, 0, 400, 1, 0);
    ASSERT_TRUE(f.FormatForward(dc, {0, 0, kBody}));
    Texts lines;
    for (const LineRecord& line : f.ColumnLines(0)) lines.push_back(ToUtf8(line.text));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(LineBreakTest, JustifiesWithTheRemainderGoingToTheFirstSpaces) {
  formatter.SetJustify(true);
  EXPECT_EQ(Lay(u"a b c def ghijk"), (Texts{"a b c def", "ghijk"}));
  // 7 pixels over 3 spaces: 3, 2 and 2.
  EXPECT_EQ(Line(0).widths, (std::vector<int>{7, 10, 7, 9, 7, 9, 7, 7, 7}));
  // The last line keeps its natural widths.
  EXPECT_EQ(Line(1).widths, std::vector<int>(5, 7));
  EXPECT_EQ(Line(1).x, 0);
}

TEST_F(LineBreakTest, NeverStretchesOneLineParagraphsOrLinesWithoutSpaces) {
  text.AddText(u"a b c", kParaJustify);
  text.AddText(u"abcdefghijklm", kParaJustify);
  formatter.SetJustify(true);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(PageTexts(), (Texts{"a b c", "abcdefghij", "klm"}));
  EXPECT_EQ(Line(0).flags, LineFirst | LineLast | LinePlain);
  EXPECT_EQ(Line(0).widths, std::vector<int>(5, 7));
  EXPECT_EQ(Line(1).widths, std::vector<int>(10, 7));
}

TEST_F(LineBreakTest, AJustifiedParagraphIsStretchedWithTheSettingOff) {
  text.AddText(u"a b c def ghijk", kParaJustify);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(Line(0).widths, (std::vector<int>{7, 10, 7, 9, 7, 9, 7, 7, 7}));
}

TEST_F(LineBreakTest, CentresAndRightAlignsEveryLine) {
  struct Case {
    std::uint8_t flags;
    int first;
    int last;
  } cases[] = {{kParaCenter, 3, 17}, {kParaRight, 7, 35}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    MemoryDocument fresh;
    fresh.Text().AddText(u"a b c def ghijk", c.flags);
    fresh.Text().AddText(u"abc", c.flags);
    TextFormatter f(fresh.Doc(), true, false);
    f.SetGeometry(70, 0, 400, 1, 0);
    ASSERT_TRUE(f.FormatForward(dc, {0, 0, kBody}));
    EXPECT_EQ(f.Lines()[0].x, c.first);
    EXPECT_EQ(f.Lines()[1].x, c.last);
    // Centred and right-aligned lines are not stretched.
    EXPECT_EQ(f.Lines()[0].widths[1], c.flags ? 7 : 10);
    // A one-line paragraph is shifted by the whole room: (70 - 21) / 2 or 70 - 21.
    EXPECT_EQ(f.Lines()[2].x, c.flags == kParaCenter ? 24 : c.flags == kParaRight ? 49 : 0);
  }
}

TEST_F(LineBreakTest, HyphenatesAtAPointWhenTheHyphenFits) {
  Paragraph paragraph(u"программирование",
                      std::vector<Attr>(16, static_cast<Attr>(1 << kAttrColourShift)));
  text.Add(paragraph);
  formatter.SetHyphenate(true);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  // прог-рам-ми-ро-ва-ние: "программи" and a hyphen make exactly 70 pixels.
  EXPECT_EQ(PageTexts(), (Texts{"программи-", "рование"}));
  EXPECT_EQ(Line(0).length, 9);
  EXPECT_EQ(Line(0).widths, std::vector<int>(10, 7));
  EXPECT_EQ(Line(0).attrs, std::vector<Attr>(10, 1 << kAttrColourShift));
  EXPECT_EQ(Line(1).attrs, std::vector<Attr>(7, 1 << kAttrColourShift));
  EXPECT_EQ(Line(0).flags, LineFirst);
  EXPECT_EQ(Line(1).position, At(0, 9));

  // The hyphen of the last point must fit too: at 63 pixels "программи-" does not.
  formatter.SetGeometry(63, 0, 400, 1, 0);
  ASSERT_TRUE(formatter.Reformat(dc));
  EXPECT_EQ(PageTexts(), (Texts{"програм-", "мирование"}));

  formatter.SetHyphenate(false);
  formatter.SetGeometry(70, 0, 400, 1, 0);
  ASSERT_TRUE(formatter.Reformat(dc));
  EXPECT_EQ(PageTexts(), (Texts{"программир", "ование"}));
}

TEST_F(LineBreakTest, PointsOfTheBookAreUsedOnlyWithHyphenationOn) {
  // A point the reader set (a soft hyphen) before the "m" of "programming".
  std::vector<Attr> attrs(11, 0);
  attrs[7] = kAttrHyphenBefore;
  text.Add(Paragraph(u"programming", attrs));
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(PageTexts(), (Texts{"programmin", "g"}));
  EXPECT_EQ(Line(0).attrs, std::vector<Attr>(10, 0));
  EXPECT_EQ(Line(0).flags & LinePlain, LinePlain);
  formatter.SetHyphenate(true);
  ASSERT_TRUE(formatter.Reformat(dc));
  EXPECT_EQ(PageTexts(), (Texts{"program-", "ming"}));
}

// Headings and preformatted lines are laid out as written, and an address is never cut by a
// hyphen: it goes on after one of its slashes or dots when it does not fit.
TEST_F(LineBreakTest, HeadingsCodeAndAddressesAreNeitherStretchedNorHyphenated) {
  struct Case {
    std::u16string text;
    std::uint8_t flags;
  } cases[] = {
      {u"а б программирование", kParaHeading},
      {u"а б программирование", kParaLeft},
      {u"see http://ab.org/cd/ef", 0},
      {u"mail tom@a.example", 0},
  };
  for (const Case& c : cases) {
    // The book marks a point in every word, as soft hyphens do.
    std::vector<Attr> attrs(c.text.size(), 0);
    for (std::size_t k = 2; k < c.text.size(); k += 3) attrs[k] = kAttrHyphenBefore;
    Paragraph paragraph(std::u16string(c.text), attrs);
    paragraph.flags = c.flags;
    text.Add(paragraph);
  }
  formatter.SetGeometry(70, 0, 800, 1, 0);
  formatter.SetJustify(true);
  formatter.SetHyphenate(true);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(PageTexts(), (Texts{"а б", "программир", "ование", "а б", "программир", "ование", "see",
                                "http://ab.", "org/cd/ef", "mail", "tom@a.", "example"}));
  // The heading and the code keep their natural widths with justification on.
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Line(k).widths, std::vector<int>(Line(k).text.size(), 7));
  }
}

TEST_F(LineBreakTest, JustifiesAHyphenatedLineToTheFullWidth) {
  text.AddText(u"а б программирование");
  formatter.SetHyphenate(true);
  formatter.SetJustify(true);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(PageTexts()[0], "а б прог-");
  // 8 characters and the hyphen take 63 pixels; the two spaces share the other 7.
  EXPECT_EQ(Line(0).widths, (std::vector<int>{7, 11, 7, 10, 7, 7, 7, 7, 7}));
}

TEST_F(LineBreakTest, MeasuresRunsOfEqualAttributesAndTakesTheTallestFont) {
  std::vector<Attr> attrs = {0, 0, kAttrBold, kAttrBold, AttrFromSizeStep(12), 0};
  text.Add(Paragraph(u"abcdef", attrs));
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  // 24 pixels: 14 wide, ascent 20, descent 6.
  EXPECT_EQ(Line(0).widths, (std::vector<int>{7, 7, 8, 8, 14, 7}));
  EXPECT_EQ(Line(0).height, 26);
  EXPECT_EQ(Line(0).ascent, 20);
  EXPECT_EQ(Line(0).flags, LineFirst | LineLast);
  EXPECT_EQ(surface.CallsOf(RecordingSurface::Call::Kind::MeasureText).size(), 4u);
}

TEST_F(LineBreakTest, RaisedAndLoweredRunsAreSmallerAndKeepTheLineHeight) {
  struct Case {
    const char* name;
    Attr look;
    int advance;
  } cases[] = {
      // 70 % of 12 pixels is 8, whose characters advance 5 pixels.
      {"superscript", kAttrSuperscript, 5},
      {"subscript", kAttrSubscript, 5},
      {"superscript of a larger step", kAttrSuperscript | AttrFromSizeStep(8), 8},
      {"strikethrough", kAttrStrike, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDocument one;
    TextFormatter lay(one.Doc(), false, false);
    lay.SetGeometry(70, 0, 400, 1, 0);
    one.Text().Add(Paragraph(u"H2O", {0, c.look, 0}));
    ASSERT_TRUE(lay.FormatForward(dc, At(0)));
    const LineRecord& line = lay.Lines()[0];
    EXPECT_EQ(line.widths, (std::vector<int>{7, c.advance, 7}));
    // The line is as high as the run's full size makes it: 13 at 12 pixels, 22 at 20.
    const bool larger = (c.look & kAttrSizeMask) != 0;
    EXPECT_EQ(line.height, larger ? 22 : 13);
    EXPECT_EQ(line.ascent, larger ? 17 : 10);
    EXPECT_EQ(line.attrs[1], c.look);
  }
}

TEST_F(LineBreakTest, LooksAreMeasuredInTheirOwnFonts) {
  text.Add(Paragraph(
      u"abcdef", {0, kAttrMonospace, kAttrMonospace, kAttrStrike, kAttrSmallCaps, kAttrSmallCaps}));
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  const auto measured = surface.CallsOf(RecordingSurface::Call::Kind::MeasureText);
  ASSERT_EQ(measured.size(), 4u);
  EXPECT_EQ(measured[1].text, u"bc");
  EXPECT_EQ(measured[1].font.face, DesktopMonospaceFace());
  EXPECT_FALSE(measured[1].font.strikeOut);
  EXPECT_EQ(measured[2].text, u"d");
  EXPECT_TRUE(measured[2].font.strikeOut);
  EXPECT_EQ(measured[2].font.face, u"Tahoma");
  EXPECT_EQ(measured[3].text, u"ef");
  EXPECT_TRUE(measured[3].font.smallCaps);
}

TEST_F(LineBreakTest, InlinePicturesStandOnTheBaseline) {
  Paragraph paragraph(std::u16string(u"a\0b", 3), {0, kAttrImage, 0});
  paragraph.AddItem({0, 0, u"dot"});
  text.Add(paragraph);
  text.SetPicture(u"dot", 20, 30);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(Line(0).widths, (std::vector<int>{7, 20, 7}));
  // The picture raises the baseline to 30; the descent of the text stays below it.
  EXPECT_EQ(Line(0).ascent, 30);
  EXPECT_EQ(Line(0).height, 33);
  ASSERT_EQ(text.imageRequests.size(), 1u);
  EXPECT_EQ(text.imageRequests[0].maxWidth, 63);
  EXPECT_EQ(text.imageRequests[0].maxHeight, 400);
}

TEST_F(LineBreakTest, IndentsAreCutSoThatFiftyPixelsRemain) {
  struct Case {
    int left, right, first;
    std::uint8_t flags;
    int x0, x1, length0;
  } cases[] = {
      // 96 pixels an inch: 25 units are 96 pixels, 5 units 19, 10 units 38.
      {0, 0, 5, 0, 19, 0, 11},
      {0, 0, 5, kParaRight, 2, 2, 14},  // no first-line indent when
                                        // right-aligned
      {25, 0, 0, 0, 50, 50, 7},
      {10, 0, 30, 0, 50, 38, 7},
      {0, 25, 0, 0, 0, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left * 1000 + c.right * 10 + c.first);
    MemoryDocument fresh;
    Paragraph paragraph(u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    paragraph.leftIndent = c.left;
    paragraph.rightIndent = c.right;
    paragraph.firstIndent = c.first;
    paragraph.flags = c.flags;
    fresh.Text().Add(paragraph);
    TextFormatter f(fresh.Doc(), false, false);
    f.SetGeometry(100, 0, 400, 1, 0);
    ASSERT_TRUE(f.FormatForward(dc, {0, 0, kBody}));
    EXPECT_EQ(f.Lines()[0].x, c.x0);
    EXPECT_EQ(f.Lines()[1].x, c.x1);
    EXPECT_EQ(f.Lines()[0].length, c.length0);
  }
}

TEST_F(FormatterTest, HeadingsStartAPageAndStayTogether) {
  // Three lines a column, and the half line below the headings.
  formatter.SetGeometry(70, 0, 45, 2, 0);
  text.AddText(u"Title", kParaHeading);
  text.AddText(u"Sub", kParaHeading);
  text.AddText(u"one");
  text.AddText(u"two");
  text.AddText(u"Next", kParaHeading);
  text.AddText(u"more");
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(PageTexts(), (Texts{"Title", "Sub", "one", "two"}));
  EXPECT_EQ(formatter.ColumnLineCount(0), 3);
  EXPECT_EQ(formatter.ColumnLineCount(1), 1);
  EXPECT_EQ(formatter.PageEnd(), At(4));
  ASSERT_TRUE(formatter.NextPage(dc));
  EXPECT_EQ(PageTexts(), (Texts{"Next", "more"}));
  EXPECT_FALSE(formatter.NextPage(dc));
  EXPECT_TRUE(formatter.IsAtEnd());
}

TEST_F(FormatterTest, AHeadingAfterTextLeavesTheOtherColumnsEmpty) {
  formatter.SetGeometry(70, 0, 39, 3, 0);
  text.AddText(u"one");
  text.AddText(u"Next", kParaHeading);
  text.AddText(u"more");
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(PageTexts(), Texts{"one"});
  EXPECT_EQ(formatter.ColumnLineCount(1), 0);
  EXPECT_EQ(formatter.ColumnLineCount(2), 0);
  EXPECT_EQ(formatter.ColumnLineCount(3), 0);
  EXPECT_TRUE(formatter.ColumnLines(2).empty());
}

TEST_F(FormatterTest, SkipsBlankParagraphsAtTheTopOfAColumn) {
  formatter.SetGeometry(70, 0, 39, 2, 0);
  text.AddText(u"");
  text.AddText(u" ");
  text.AddText(u"one");
  text.AddText(u"");
  text.AddText(u"two");
  text.AddText(u"");
  text.AddText(u"three");
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  // The blank between "one" and "two" is shown; the one at the top of column 2 is not.
  EXPECT_EQ(PageTexts(), (Texts{"one", "", "two", "three"}));
  EXPECT_EQ(formatter.PageStart(), At(0));
  EXPECT_EQ(Line(0).position, At(2));
  EXPECT_EQ(Line(1).flags, LineFirst | LineLast | LinePlain);
  EXPECT_EQ(Line(1).length, 0);
  EXPECT_EQ(formatter.ColumnLines(1)[0].position, At(6));
}

TEST_F(FormatterTest, EndsThePageWithTheEndMarker) {
  formatter.SetGeometry(70, 0, 400, 1, 0);
  text.AddText(u"one");
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  const LineRecord& marker = formatter.Lines().back();
  EXPECT_EQ(formatter.Lines().size(), 2u);
  EXPECT_TRUE(marker.text.empty());
  EXPECT_EQ(marker.flags, 7);
  EXPECT_EQ(marker.height, 1);
  EXPECT_EQ(marker.position, formatter.PageEnd());
  EXPECT_EQ(formatter.PageEnd(), At(1));
  EXPECT_FALSE(formatter.FormatForward(dc, At(0, 3)));
  EXPECT_FALSE(formatter.FormatForward(dc, At(5)));
  EXPECT_EQ(formatter.PageStart(), At(0));
}

struct SliceCase {
  int height;
  int slice;
  int last;
  int count;
};

class PictureSliceTest : public FormatterTest, public ::testing::WithParamInterface<SliceCase> {};

TEST_P(PictureSliceTest, CutsAPictureIntoSlicesOfAPlaceholderEach) {
  const SliceCase c = GetParam();
  formatter.SetGeometry(400, 10, 1200, 1, 900);
  text.AddPicture(u"p");
  text.SetPicture(u"p", 300, c.height);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  ASSERT_EQ(formatter.ColumnLineCount(0), c.count);
  for (int k = 0; k < c.count; ++k) {
    SCOPED_TRACE(k);
    const LineRecord& line = Line(k);
    const bool last = k == c.count - 1;
    EXPECT_EQ(line.flags & LineImage, LineImage);
    EXPECT_EQ(line.image, u"p");
    EXPECT_EQ(line.x, 40);  // centred in the column, margins ignored
    EXPECT_EQ(line.sliceTop, k * c.slice);
    EXPECT_EQ(line.height, last ? c.last : c.slice);
    EXPECT_EQ(line.length, last ? 32 - k : 1);
    EXPECT_EQ(line.text, std::u16string(line.length, u' '));
    EXPECT_EQ(line.position, At(0, k));
    EXPECT_EQ(line.ascent, 400);
    EXPECT_EQ(line.heightLimit, 1200);
  }
  EXPECT_EQ(formatter.PageEnd(), At(1));
  EXPECT_EQ(text.imageRequests.back().maxWidth, 400);
  EXPECT_EQ(text.imageRequests.back().maxHeight, 1200);
  EXPECT_EQ(text.imageRequests.back().rotation, 900);
}

INSTANTIATE_TEST_SUITE_P(Heights, PictureSliceTest,
                         ::testing::Values(SliceCase{1000, 32, 8, 32}, SliceCase{100, 16, 4, 7},
                                           SliceCase{10, 10, 10, 1}));

TEST_F(FormatterTest, APictureCutAtThePageEndIsShownAgainFromItsTop) {
  formatter.SetGeometry(400, 0, 200, 1, 0);
  for (int i = 0; i < 10; ++i) text.AddText(u"line");
  text.AddPicture(u"p");
  text.AddText(u"after");
  text.SetPicture(u"p", 300, 150);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  // 130 pixels of text leave room for four slices of 16.
  EXPECT_EQ(formatter.ColumnLineCount(0), 14);
  EXPECT_EQ(formatter.PageEnd(), At(10, 4));
  ASSERT_TRUE(formatter.NextPage(dc));
  EXPECT_EQ(formatter.PageStart(), At(10, 0));
  EXPECT_EQ(formatter.ColumnLineCount(0), 11);
  EXPECT_EQ(Line(9).height, 6);
  EXPECT_EQ(Line(10).text, u"after");
}

TEST_F(FormatterTest, APictureThatCannotBeShownTakesNoRoom) {
  formatter.SetGeometry(400, 0, 200, 1, 0);
  text.AddPicture(u"missing");
  text.AddText(u"after");
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(PageTexts(), Texts{"after"});
}

// Six paragraphs of four lines each: "aaa bbb", "ccc ddd", "eee fff", "ggg" at offsets 0, 8,
// 16 and 24; five lines fill a column.
class PagingTest : public FormatterTest {
 protected:
  void SetUp() override {
    formatter.SetGeometry(70, 0, 65, 1, 0);
    for (int i = 0; i < 6; ++i) text.AddText(u"aaa bbb ccc ddd eee fff ggg");
  }
  std::string Marks(std::size_t line) const {
    std::string marks;
    for (Attr a : Line(line).attrs) marks += (a & kAttrHighlight) ? '#' : '.';
    return marks;
  }
};

TEST_F(PagingTest, PagingBackFromTheSecondPageLaysOutTheFirstTopDown) {
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  const std::vector<LineRecord> first(formatter.Lines());
  // A page begun one line down: bottom up, the page before it would hold one line.
  ASSERT_TRUE(formatter.FormatForward(dc, At(0, 8)));
  ASSERT_TRUE(formatter.FormatBackward(dc, formatter.PageStart()));
  EXPECT_EQ(formatter.PageStart(), At(0));
  EXPECT_EQ(formatter.PageEnd(), At(1, 8));
  ASSERT_EQ(formatter.Lines().size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(formatter.Lines()[i].position, first[i].position);
  }
  EXPECT_TRUE(formatter.IsAtStart());
  EXPECT_FALSE(formatter.FormatBackward(dc, At(0)));
  EXPECT_EQ(formatter.PageEnd(), At(1, 8));
}

TEST_F(PagingTest, PagingBackEndsThePageWhereTheNextOneBegins) {
  formatter.SetGeometry(70, 0, 60, 1, 0);
  ASSERT_TRUE(formatter.FormatBackward(dc, At(3, 8)));
  EXPECT_EQ(formatter.PageEnd(), At(3, 8));
  EXPECT_EQ(formatter.PageStart(), At(2, 8));
  EXPECT_EQ(PageTexts(), (Texts{"ccc ddd", "eee fff", "ggg", "aaa bbb"}));
  // The line that ends at the page end is not taken for its paragraph's last.
  EXPECT_EQ(Line(3).flags, LineFirst | LinePlain);
  ASSERT_TRUE(formatter.NextPage(dc));
  EXPECT_EQ(formatter.PageStart(), At(3, 8));
}

TEST_F(PagingTest, TheEndOfTheBodyIsReachedBackwardsFromTheParagraphCount) {
  ASSERT_TRUE(formatter.FormatBackward(dc, At(6)));
  EXPECT_EQ(formatter.PageEnd(), At(5, 27));
  EXPECT_EQ(formatter.PageStart(), At(4, 24));
  EXPECT_TRUE(formatter.IsAtEnd());
  EXPECT_FALSE(formatter.IsAtStart());
  EXPECT_FALSE(formatter.NextPage(dc));
}

TEST_F(PagingTest, AStepBackByOneLineRevealsATallerLineAbove) {
  text.Add(Paragraph(u"Big", std::vector<Attr>(3, AttrFromSizeStep(12))));  // 26 high
  text.AddText(u"aaa bbb ccc ddd eee fff ggg hhh iii jjj");
  ASSERT_TRUE(formatter.FormatForward(dc, At(7)));
  const FilePos top = formatter.PageStart();
  ASSERT_EQ(formatter.ColumnLineCount(0), 5);
  const FilePos last = Line(4).position;

  // Without keep the four lines above the last one fill the page, and the top stays.
  ASSERT_TRUE(formatter.FormatBackward(dc, last));
  EXPECT_EQ(formatter.PageStart(), top);

  ASSERT_TRUE(formatter.FormatBackward(dc, last, top));
  EXPECT_EQ(formatter.PageStart(), At(6));
  EXPECT_EQ(PageTexts(), (Texts{"Big", "aaa bbb", "ccc ddd", "eee fff"}));
  // The lines that left at the bottom come next.
  ASSERT_TRUE(formatter.NextPage(dc));
  EXPECT_EQ(formatter.PageStart(), At(7, 24));
}

TEST_F(PagingTest, ALineTallerThanTheColumnStandsAloneSoPagingGoesOn) {
  formatter.SetGeometry(70, 0, 10, 2, 0);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(PageTexts(), (Texts{"aaa bbb", "ccc ddd"}));
  EXPECT_EQ(formatter.ColumnLineCount(0), 1);
  int pages = 1;
  while (formatter.NextPage(dc)) ++pages;
  EXPECT_EQ(pages, 12);
  EXPECT_TRUE(formatter.IsAtEnd());
  const FilePos end = formatter.PageStart();
  ASSERT_TRUE(formatter.FormatBackward(dc, end));
  EXPECT_EQ(formatter.PageEnd(), end);
  EXPECT_EQ(formatter.ColumnLineCount(0), 1);
  EXPECT_EQ(formatter.ColumnLineCount(1), 1);
  EXPECT_EQ(PageTexts(), (Texts{"aaa bbb", "ccc ddd"}));
}

TEST_F(PagingTest, ShowPositionPagesForwardToThePosition) {
  text.AddText(u"aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn ooo");  // 8 lines
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_FALSE(formatter.ShowPosition(dc, At(0, 10)));
  EXPECT_TRUE(formatter.ShowPosition(dc, At(3, 20)));
  EXPECT_EQ(formatter.PageStart(), At(3));
  // Inside a paragraph longer than a page, the pages of that paragraph are walked.
  EXPECT_TRUE(formatter.ShowPosition(dc, At(6, 50)));
  EXPECT_EQ(formatter.PageStart(), At(6, 40));
  EXPECT_LT(At(6, 50), formatter.PageEnd());
}

TEST_F(PagingTest, ClampsStartPositionsAndCountsCharacters) {
  formatter.ClampStart(99, 99, kBody);
  EXPECT_EQ(formatter.PageStart(), At(5, 26));
  formatter.ClampStart(-3, -3, kBody);
  EXPECT_EQ(formatter.PageStart(), At(0));
  formatter.ClampStart(2, 5, 7);
  EXPECT_EQ(formatter.PageStart(), (FilePos{0, 0, 0}));

  EXPECT_EQ(formatter.CharDistance(At(2, 3), At(0, 1)), 26 + 27 + 3);
  EXPECT_EQ(formatter.CharDistance(At(0, 1), At(2, 3)), -(26 + 27 + 3));
  EXPECT_EQ(formatter.CharDistance(At(1, 99), At(1, 2)), 25);
  EXPECT_EQ(formatter.CharDistance(At(1, 2), At(1, 2)), 0);
}

TEST_F(PagingTest, HighlightsARangeAcrossParagraphEnds) {
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  // "fff ggg" of the first paragraph and "aaa b" of the second.
  EXPECT_TRUE(formatter.SetHighlight(At(0, 20), 12));
  EXPECT_FALSE(formatter.SetHighlight(At(0, 20), 12));
  EXPECT_EQ(Marks(1), ".......");
  EXPECT_EQ(Marks(2), "....###");
  EXPECT_EQ(Marks(3), "###");
  EXPECT_EQ(Marks(4), "#####..");
  EXPECT_EQ(Line(2).flags & LinePlain, 0);
  EXPECT_EQ(Line(1).flags & LinePlain, LinePlain);

  // Laying out again keeps the highlight; clearing it makes the lines plain again.
  ASSERT_TRUE(formatter.Reformat(dc));
  EXPECT_EQ(Marks(3), "###");
  EXPECT_TRUE(formatter.SetHighlight(At(0), 0));
  EXPECT_EQ(Marks(2), ".......");
  EXPECT_EQ(Line(2).flags & LinePlain, LinePlain);
  EXPECT_FALSE(formatter.SetHighlight(At(2), 0));
}

TEST_F(PagingTest, AHighlightBegunOnAnEarlierPageShowsWhereItContinues) {
  EXPECT_TRUE(formatter.SetHighlight(At(0, 24), 10));
  ASSERT_TRUE(formatter.FormatForward(dc, At(1)));
  EXPECT_EQ(Marks(0), "#######");
  EXPECT_EQ(Marks(1), ".......");
}

TEST_F(FormatterTest, LaysOutTextBlocksForPopUps) {
  formatter.SetGeometry(300, 5, 400, 2, 0);
  formatter.SetJustify(true);
  std::vector<LineRecord> lines;
  int width = 100;
  int height = 100;
  formatter.LayoutTextBlock(dc, u"one two three\r\n\r\nfour", 0, width, height, lines);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(ToUtf8(lines[0].text), "one two");
  EXPECT_EQ(ToUtf8(lines[1].text), "three");
  EXPECT_EQ(ToUtf8(lines[2].text), "four");
  // Every piece has a first-line indent of 3 units (11 pixels); justification stays off.
  EXPECT_EQ(lines[0].x, 11);
  EXPECT_EQ(lines[1].x, 0);
  EXPECT_EQ(lines[2].x, 11);
  EXPECT_EQ(lines[0].widths, std::vector<int>(7, 7));
  EXPECT_EQ(width, 60);
  EXPECT_EQ(height, 39);
  EXPECT_EQ(formatter.TextWidth(), 290);
  EXPECT_TRUE(formatter.Justify());

  // What does not fit is left out; the height counts what was placed.
  width = 100;
  height = 20;
  formatter.LayoutTextBlock(dc, u"one two three\nfour", 2, width, height, lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(height, 16);
  EXPECT_EQ(lines[0].attrs[0], 2);

  // Lines all indented are moved to the left edge.
  width = 100;
  height = 100;
  formatter.LayoutTextBlock(dc, u"one\ntwo", 0, width, height, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].x, 0);
  EXPECT_EQ(lines[1].x, 0);
  EXPECT_EQ(width, 21);
}

}  // namespace
// Leading goes below every text line, empty ones too, with the baseline where it was; picture
// slices keep their height, and a page holds as many lines as their spaced heights allow.
TEST_F(FormatterTest, LineSpacingAddsLeadingBelowTextLinesOnly) {
  formatter.SetGeometry(400, 0, 200, 1, 0);
  text.AddText(u"first");
  text.AddText(u"");
  text.AddPicture(u"p");
  for (int i = 0; i < 20; ++i) text.AddText(u"line");
  text.SetPicture(u"p", 300, 32);
  formatter.SetLineSpacing(150);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  EXPECT_EQ(Line(0).height, 19);  // 13 * 150 / 100
  EXPECT_EQ(Line(0).ascent, 10);
  EXPECT_EQ(Line(1).height, 19);
  EXPECT_EQ(Line(2).height, 16);  // two slices of the 32-pixel picture
  EXPECT_EQ(Line(3).height, 16);
  // 200 - 2 * 19 - 32 leaves room for 6 lines of 19 of the rest.
  EXPECT_EQ(formatter.ColumnLineCount(0), 4 + 6);
  EXPECT_EQ(formatter.PageEnd(), At(9));
  // Below 100 percent means none.
  formatter.SetLineSpacing(50);
  EXPECT_EQ(formatter.LineSpacing(), 100);
}

}  // namespace tovin::testing
