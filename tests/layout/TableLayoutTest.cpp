#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "layout/FormatterFixture.h"

namespace tovin::testing {
namespace {

// Every character is 7 pixels wide and every line 13 high (see FormatterTest).
class TableLayoutTest : public FormatterTest {
 protected:
  // A table of rows of one-paragraph cells, framed by one pixel, without padding.
  int AddGrid(const std::vector<std::vector<std::u16string>>& rows, int headerRows = 0) {
    TableShape look;
    look.headerRows = headerRows;
    look.border = 1;
    return text.AddGrid(rows, look);
  }
  // The lines of the page with the place they stand at.
  struct Box {
    std::string text;
    int column, x, y;
  };
  std::vector<Box> Boxes() const {
    std::vector<Box> boxes;
    for (int c = 0; c < formatter.ColumnCount(); ++c)
      for (const LineRecord& line : formatter.ColumnLines(c))
        boxes.push_back({ToUtf8(line.text), c, line.x, line.y});
    return boxes;
  }
  // A row of two cells, "ab" placed as first says and "cd" after it, then a paragraph, laid out
  // on a page wide enough for all: the boxes of the three lines.
  std::vector<Box> TwoCellsAndAfter(const TableShape& look, const TableCell& first) {
    text.BeginTable(look);
    text.BeginRow();
    text.AddCell(Paragraph(u"ab"), first);
    text.AddCell(Paragraph(u"cd"), TableCell{.column = 1});
    text.EndTable();
    text.AddText(u"After");
    formatter.SetGeometry(300, 0, 200, 1, 0);
    EXPECT_TRUE(formatter.FormatForward(dc, At(0)));
    return Boxes();
  }
  // Page starts from the first page to the last.
  std::vector<FilePos> PageStarts() {
    std::vector<FilePos> starts;
    EXPECT_TRUE(formatter.FormatForward(dc, At(0)));
    starts.push_back(formatter.PageStart());
    while (!formatter.IsAtEnd() && starts.size() < 1000) {
      EXPECT_TRUE(formatter.NextPage(dc));
      if (formatter.PageStart() == starts.back()) {
        ADD_FAILURE() << "paging stalls at " << Describe(starts.back());
        break;
      }
      starts.push_back(formatter.PageStart());
    }
    return starts;
  }
  // Paging back from each page's start gives the page before it.
  void ExpectPagingBackRetraces(const std::vector<FilePos>& starts) {
    for (std::size_t k = starts.size() - 1; k > 0; --k) {
      ASSERT_TRUE(formatter.FormatForward(dc, starts[k]));
      ASSERT_TRUE(formatter.FormatBackward(dc, formatter.PageStart()));
      EXPECT_EQ(formatter.PageStart(), starts[k - 1]) << "page " << k;
    }
  }
};

TEST_F(TableLayoutTest, CellsOfARowShareTheirTopAndStandAtTheirColumns) {
  text.AddText(u"Before");
  AddGrid({{u"ab", u"cdef", u"g"}, {u"hij", u"k", u"lm"}});
  text.AddText(u"After");
  formatter.SetGeometry(300, 10, 200, 1, 0);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  // Columns as wide as their widest text and the frame at their left: 3 x 7 + 1, 4 x 7 + 1,
  // 2 x 7 + 1. Rows 13 + 1 high; the last row closes the frame below it.
  const std::vector<Box> expected{{"Before", 0, 0, 0}, {"ab", 0, 1, 14},   {"cdef", 0, 23, 14},
                                  {"g", 0, 52, 14},    {"hij", 0, 1, 28},  {"k", 0, 23, 28},
                                  {"lm", 0, 52, 28},   {"After", 0, 0, 42}};
  const std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(expected[k].text);
    EXPECT_EQ(boxes[k].text, expected[k].text);
    EXPECT_EQ(boxes[k].x, expected[k].x);
    EXPECT_EQ(boxes[k].y, expected[k].y);
  }
  const LineRecord& cell = Line(2);
  EXPECT_TRUE(cell.flags & LineCell);
  EXPECT_EQ(cell.boxLeft, 23);
  EXPECT_EQ(cell.boxWidth, 28);
  // The frames: the first row's top and the columns' sides, the last row's foot.
  const auto& rules = formatter.Rules();
  auto stroke = [&](int x, int y, int width, int height) {
    return std::find(rules.begin(), rules.end(), TableRule{0, x, y, width, height, false}) !=
           rules.end();
  };
  EXPECT_TRUE(stroke(0, 13, 23, 1));   // above "ab"
  EXPECT_TRUE(stroke(22, 13, 1, 14));  // between "ab" and "cdef"
  EXPECT_TRUE(stroke(66, 27, 1, 15));  // right of "lm", down to the frame's foot
  EXPECT_TRUE(stroke(51, 41, 16, 1));  // below "lm"
  EXPECT_EQ(formatter.PageEnd(), At(8));
}

TEST_F(TableLayoutTest, ATooWideTableIsShrunkAndNoCellRunsIntoItsNeighbour) {
  const std::u16string words = u"many words that want a wide column of their own";
  AddGrid({{words, words, u"x"}, {u"a", words, words}});
  for (int width : {80, 150, 300}) {
    SCOPED_TRACE(width);
    formatter.SetGeometry(width + 20, 10, 2000, 1, 0);
    ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
    for (const LineRecord& line : formatter.ColumnLines(0)) {
      const int used = std::accumulate(line.widths.begin(), line.widths.end(), 0);
      EXPECT_GE(line.x, line.boxLeft);
      EXPECT_LE(line.x + used, line.boxLeft + line.boxWidth) << ToUtf8(line.text);
      EXPECT_LE(line.boxLeft + line.boxWidth, width);
    }
    EXPECT_TRUE(formatter.IsAtEnd());
  }
}

TEST_F(TableLayoutTest, TheHeadRepeatsWhereALongTableGoesOnAndPagingBackRetracesItsPages) {
  text.AddText(u"Before the table");
  std::vector<std::vector<std::u16string>> rows{{u"Day", u"Rain"}};
  // Rows of two lines each: a page holds as many rows forwards as backwards.
  for (int k = 0; k < 60; ++k)
    rows.push_back({u"day " + std::u16string(1, u'a' + k % 26), u"a b c d e f g h i j k l m"});
  AddGrid(rows, 1);
  text.AddText(u"After the table");
  for (int columns = 1; columns <= 4; ++columns) {
    SCOPED_TRACE(columns);
    // Narrow columns, so that the long cells take several lines.
    formatter.SetGeometry(100, 5, 150, columns, 0);
    const std::vector<FilePos> starts = PageStarts();
    ASSERT_GT(starts.size(), 2u);
    std::set<int> shownRows;
    for (const FilePos& start : starts) {
      ASSERT_TRUE(formatter.FormatForward(dc, start));
      for (int c = 0; c < columns; ++c) {
        const auto lines = formatter.ColumnLines(c);
        if (lines.empty()) continue;
        const Paragraph first = text.GetParagraph(0, lines.front().position.para);
        // A column that begins inside the table shows its head first.
        if (first.cell.InTable()) {
          EXPECT_EQ(first.cell.row, 0) << Describe(start);
        }
        for (const LineRecord& line : lines)
          shownRows.insert(text.GetParagraph(0, line.position.para).cell.row);
      }
    }
    EXPECT_EQ(shownRows.size(), 61u);
    ExpectPagingBackRetraces(starts);
  }
}

// To the flow of a page a table is text: a heading after it begins a page, as does a chapter
// that begins with a table, which stands half a line below a heading above it. Paging back
// stops at those breaks and lays out what forward layout does, spaces and all.
TEST_F(TableLayoutTest, TablesFollowTheHeadingRuleAndItsSpacesBothWays) {
  auto add = [&](std::u16string words, std::uint8_t flags, std::uint8_t breakBefore) {
    Paragraph paragraph{std::move(words)};
    paragraph.flags = flags;
    paragraph.breakBefore = breakBefore;
    return text.Add(std::move(paragraph));
  };
  text.AddText(u"Before");
  const int chapter1 = add(u"Chapter", kParaHeading, kBreakChapter);
  const int section = add(u"Section", kParaHeading, 0);
  std::vector<std::vector<std::u16string>> rows{{u"Day", u"Rain"}};
  for (int k = 0; k < 30; ++k) rows.push_back({u"day", u"a b c d e f g"});
  AddGrid(rows, 1);
  const int next = add(u"Next", kParaHeading, 0);
  text.AddText(u"text");
  text.BeginTable({});
  text.BeginRow();
  Paragraph opening(u"Opening");
  opening.breakBefore = kBreakChapter;
  const int chapter = text.AddCell(std::move(opening));
  text.AddCell(Paragraph(u"cell"), TableCell{.column = 1});
  text.EndTable();
  text.AddText(u"The end");
  for (int columns = 1; columns <= 3; ++columns) {
    SCOPED_TRACE(columns);
    formatter.SetGeometry(120, 5, 150, columns, 0);
    const std::vector<FilePos> starts = PageStarts();
    for (int start : {chapter1, next, chapter})
      EXPECT_NE(std::find(starts.begin(), starts.end(), At(start)), starts.end()) << start;
    ASSERT_TRUE(formatter.FormatForward(dc, At(chapter1)));
    const auto lines = formatter.ColumnLines(0);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[1].position, At(section));
    // Half a line of 13 pixels and the frame's pixel between the heading and the head's text.
    EXPECT_EQ(lines[2].y - lines[1].y - lines[1].height, 6 + 1);
    for (std::size_t k = starts.size() - 1; k > 0; --k) {
      ASSERT_TRUE(formatter.FormatBackward(dc, starts[k]));
      // A page that begins at a break is the one paging back gives; any page it gives is the
      // one forward layout gives from its start.
      if (starts[k - 1] == At(chapter1) || starts[k - 1] == At(next) ||
          starts[k - 1] == At(chapter)) {
        EXPECT_EQ(formatter.PageStart(), starts[k - 1]) << "page " << k;
      }
      const std::vector<Box> backward = Boxes();
      ASSERT_TRUE(formatter.FormatForward(dc, formatter.PageStart()));
      EXPECT_EQ(formatter.PageEnd(), starts[k]) << "page " << k;
      const std::vector<Box> forward = Boxes();
      ASSERT_EQ(backward.size(), forward.size()) << "page " << k;
      for (std::size_t i = 0; i < forward.size(); ++i) {
        EXPECT_EQ(backward[i].text, forward[i].text) << "page " << k;
        EXPECT_EQ(backward[i].y, forward[i].y) << forward[i].text << " page " << k;
      }
    }
  }
}

TEST_F(TableLayoutTest, ARowTallerThanAColumnGoesOnBetweenItsLines) {
  std::u16string longText;
  for (int k = 0; k < 40; ++k) longText += u"word" + std::u16string(1, u'a' + k % 26) + u" ";
  AddGrid({{u"a", longText, u"b"}, {u"c", u"d", u"e"}});
  formatter.SetGeometry(120, 0, 60, 1, 0);
  const std::vector<FilePos> starts = PageStarts();
  // Every line of the long cell is shown once, in order, and paging back retraces the pages.
  std::vector<std::string> shown;
  for (const FilePos& start : starts) {
    ASSERT_TRUE(formatter.FormatForward(dc, start));
    for (const LineRecord& line : formatter.ColumnLines(0)) {
      EXPECT_LE(line.y + line.height, 60) << Describe(start);
      if (line.position.para == 1) shown.push_back(ToUtf8(line.text));
    }
  }
  formatter.SetGeometry(120, 0, 100000, 1, 0);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  std::vector<std::string> whole;
  for (const LineRecord& line : formatter.ColumnLines(0))
    if (line.position.para == 1) whole.push_back(ToUtf8(line.text));
  EXPECT_EQ(shown, whole);
  EXPECT_GT(starts.size(), 4u);
  formatter.SetGeometry(120, 0, 60, 1, 0);
  ExpectPagingBackRetraces(starts);
}

// A row taller than half a column may be shown in parts, its cells' text then at their tops so
// that the parts are cut alike both ways; where it is shown whole its cells stand as they say.
TEST_F(TableLayoutTest, ATallRowShownWholeKeepsItsCellsAlignment) {
  TableShape look;
  look.border = 1;
  text.BeginTable(look);
  text.BeginRow();
  text.AddCell(Paragraph(u"a"), TableCell{.flags = kCellMiddle});
  for (const char16_t* line : {u"b1", u"b2", u"b3", u"b4", u"b5"})
    text.AddCell(Paragraph(line), TableCell{.column = 1});
  text.AddCell(Paragraph(u"c"), TableCell{.column = 2, .flags = kCellBottom});
  text.EndTable();
  // Five lines of 13 and the frame: a row 66 high, its cells' room 65.
  const struct {
    int height;
    int middle, bottom;
  } cases[] = {{100, 1 + 26, 1 + 52}, {40, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    formatter.SetGeometry(200, 0, c.height, 1, 0);
    ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
    std::map<std::string, int> ys;
    for (const Box& box : Boxes()) ys[box.text] = box.y;
    EXPECT_EQ(ys["b1"], 1);
    EXPECT_EQ(ys["a"], c.middle);
    EXPECT_EQ(ys["c"], c.bottom);
  }
}

// Paragraphs of one cell stand apart by the space their book gives them, as in the text.
TEST_F(TableLayoutTest, ParagraphsOfACellTakeTheSpaceBetweenThem) {
  text.BeginTable({});
  text.BeginRow();
  text.AddCell(Paragraph(u"first"));
  Paragraph spaced(u"second");
  spaced.spaceBefore = 5;  // 1/25 inch: 19 pixels at 96 per inch
  text.AddCell(std::move(spaced));
  text.AddCell(Paragraph(u"third"));
  text.EndTable();
  formatter.SetGeometry(200, 0, 200, 1, 0);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  std::map<std::string, int> ys;
  for (const Box& box : Boxes()) ys[box.text] = box.y;
  EXPECT_EQ(ys["second"] - ys["first"], 13 + 19);
  EXPECT_EQ(ys["third"] - ys["second"], 13);
}

// Each side of a cell stands as far from its text as the cell says, else as its table says.
TEST_F(TableLayoutTest, EachCellKeepsItsOwnPadding) {
  TableShape look;
  look.border = 1;
  look.padding = 2;
  const std::vector<Box> boxes = TwoCellsAndAfter(look, TableCell{.padding = {5, 3, 7, 9}});
  ASSERT_EQ(boxes.size(), 3u);
  // The first column: its frame, 9, the text's 14 and 3; the second: the frame, 2, 14 and 2.
  EXPECT_EQ(boxes[0].x, 1 + 9);
  EXPECT_EQ(boxes[0].y, 1 + 5);
  EXPECT_EQ(boxes[1].x, 1 + 9 + 14 + 3 + 1 + 2);
  EXPECT_EQ(boxes[1].y, 1 + 2);
  // The row as high as the first cell needs, the frame's foot below it.
  EXPECT_EQ(boxes[2].y, 1 + 5 + 13 + 7 + 1);
}

// The lines a book draws on a cell's sides are as wide as it says, in its style and colour,
// inside the cell, and its text stands inside them.
TEST_F(TableLayoutTest, ACellsLinesTakeTheirWidthStyleAndColourInsideIt) {
  TableShape look;
  look.padding = 1;
  text.BeginTable(look);
  text.BeginRow();
  TableCell place{.flags = kCellLineTop | kCellLineLeft | kCellLineBottom};
  place.lines.width = {2, 0, 0, 3};
  place.lines.style = {LineStyle::Dashed, LineStyle::Solid, LineStyle::Solid, LineStyle::Double};
  place.lines.colour = kLineColourSaid | 0x336699;
  text.AddCell(Paragraph(u"ab"), place);
  text.EndTable();
  formatter.SetGeometry(300, 0, 200, 1, 0);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].x, 3 + 1);
  EXPECT_EQ(Boxes()[0].y, 2 + 1);
  // The column: the left line, the padding, the text and the padding; the row: the top line,
  // the padding, a line of text, the padding and the bottom line, one pixel as none is said.
  const int width = 3 + 1 + 14 + 1;
  const int height = 2 + 1 + 13 + 1 + 1;
  const std::uint32_t colour = kLineColourSaid | 0x336699;
  const TableRule expected[] = {
      {0, 0, 0, width, 2, false, LineStyle::Dashed, colour},
      {0, 0, height - 1, width, 1, false, LineStyle::Solid, colour},
      {0, 0, 0, 3, height, false, LineStyle::Double, colour},
  };
  const auto& rules = formatter.Rules();
  for (const TableRule& rule : expected) {
    SCOPED_TRACE(std::to_string(rule.y) + " " + std::to_string(rule.width));
    EXPECT_NE(std::find(rules.begin(), rules.end(), rule), rules.end());
  }
  EXPECT_EQ(std::count_if(rules.begin(), rules.end(), [](const TableRule& r) { return !r.area; }),
            3);
}

// With separate borders each cell is framed on its own, the spacing between cells and round
// them; what a book draws on a cell's sides stands inside its frame.
TEST_F(TableLayoutTest, SeparateCellsStandApartEachInItsOwnFrame) {
  TableShape look;
  look.border = 1;
  look.separate = true;
  look.spacingAcross = 3;
  look.spacingDown = 2;
  const std::vector<Box> boxes = TwoCellsAndAfter(look, {});
  ASSERT_EQ(boxes.size(), 3u);
  // A column: the spacing, the frame, the text and the frame: 3 + 1 + 14 + 1.
  EXPECT_EQ(boxes[0].x, 3 + 1);
  EXPECT_EQ(boxes[1].x, 19 + 3 + 1);
  EXPECT_EQ(boxes[0].y, 2 + 1);
  EXPECT_EQ(boxes[1].y, 2 + 1);
  // The row: the spacing, the frame, the text and the frame; then the spacing below.
  EXPECT_EQ(boxes[2].y, 2 + 1 + 13 + 1 + 2);
  const auto& rules = formatter.Rules();
  auto stroke = [&](int x, int y, int width, int height) {
    return std::find(rules.begin(), rules.end(), TableRule{0, x, y, width, height, false}) !=
           rules.end();
  };
  EXPECT_TRUE(stroke(3, 2, 16, 1));   // above "ab"
  EXPECT_TRUE(stroke(3, 16, 16, 1));  // below it
  EXPECT_TRUE(stroke(18, 2, 1, 15));  // at its right
  EXPECT_TRUE(stroke(22, 2, 1, 15));  // at the left of "cd", 3 pixels on
  EXPECT_TRUE(stroke(37, 2, 1, 15));  // at its right, the table's spacing after it
  EXPECT_EQ(formatter.Rules().front(), (TableRule{0, 0, 0, 41, 19, true}));
}

TEST_F(TableLayoutTest, CellsSpanningRowsHoldTheirRowsTogether) {
  TableShape look;
  look.border = 1;
  text.BeginTable(look);
  text.BeginRow();
  TableCell tall;
  tall.rowSpan = 2;
  text.AddCell(Paragraph(u"aa bb cc dd"), tall);
  TableCell right;
  right.column = 1;
  text.AddCell(Paragraph(u"e"), right);
  text.BeginRow(0);
  text.AddCell(Paragraph(u"f"), right);
  text.BeginRow();
  TableCell first;
  text.AddCell(Paragraph(u"g"), first);
  text.EndTable();
  // Room for the first two rows' four lines of "aa".."dd" only with both rows on one page.
  formatter.SetGeometry(15 + 8 + 1, 0, 60, 1, 0);
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  std::map<std::string, int> tops;
  for (const LineRecord& line : formatter.ColumnLines(0)) tops[ToUtf8(line.text)] = line.y;
  ASSERT_TRUE(tops.contains("aa") && tops.contains("dd") && tops.contains("f"));
  EXPECT_EQ(tops["e"], tops["aa"]);
  // The second row stands below the first, inside the spanning cell's height.
  EXPECT_GT(tops["f"], tops["e"]);
  EXPECT_LT(tops["f"], tops["dd"] + 13);
  EXPECT_EQ(formatter.PageEnd(), At(3));
}

TEST_F(TableLayoutTest, CopiedCellsStandApartByTabsAndRowsByLineEnds) {
  AddGrid({{u"Day", u"Rain"}, {u"Monday", u"12"}});
  EXPECT_EQ(CopyBreak(text.GetParagraph(0, 0).cell, text.GetParagraph(0, 1).cell, u"\n"), u"\t");
  EXPECT_EQ(CopyBreak(text.GetParagraph(0, 1).cell, text.GetParagraph(0, 2).cell, u"\n"), u"\n");
  TableCell same = text.GetParagraph(0, 3).cell;
  EXPECT_EQ(CopyBreak(same, same, u"\n"), u" ");
  EXPECT_EQ(CopyBreak(TableCell{}, TableCell{}, u"\n"), u"\n");
}

TEST_F(TableLayoutTest, HostileTablesLayOutWithinBounds) {
  // A table whose index says more rows and columns than its paragraphs hold, cells that name
  // columns past its last, and a picture wider than the page.
  text.SetPicture(u"wide", 5000, 200);
  TableShape look;
  look.border = 1;
  text.BeginTable(look);
  text.BeginRow();
  TableCell far;
  far.column = 60;
  far.columnSpan = 60;
  text.AddCell(Paragraph(u"far away"), far);
  TableCell picture;
  picture.column = 1;
  text.AddCell(Paragraph::Picture(u"wide"), picture);
  text.BeginRow(5);
  text.AddCell(Paragraph(u"odd band"), TableCell{});
  text.EndTable();
  text.AddText(u"After");
  for (int columns = 1; columns <= 4; ++columns) {
    formatter.SetGeometry(200, 10, 300, columns, 0);
    const std::vector<FilePos> starts = PageStarts();
    ASSERT_FALSE(starts.empty());
    for (const LineRecord& line : formatter.Lines()) EXPECT_LE(line.x, 180) << ToUtf8(line.text);
  }
}

// Tables of every shape an index may give, sound or not: cells out of order, spans past the
// table, bands that begin below their rows, pictures and empty cells, between paragraphs. Paging
// through them in every geometry ends, never stalls, and keeps each line inside its column.
TEST_F(TableLayoutTest, RandomTablesPageToTheirEndBothWays) {
  std::mt19937 random(11);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  text.SetPicture(u"wide", 900, 60);
  for (int t = 0; t < 6; ++t) {
    text.AddText(u"Between the tables");
    TableShape look;
    look.border = pick(3);
    look.padding = pick(4);
    look.headerRows = pick(3);
    text.BeginTable(look);
    const int rows = 1 + pick(8);
    for (int r = 0; r < rows; ++r) {
      text.BeginRow(pick(4) == 0 ? pick(r + 3) - 1 : -1);
      const int cells = pick(6);
      for (int c = 0; c < cells; ++c) {
        TableCell place;
        place.column = static_cast<std::uint16_t>(pick(5) == 0 ? pick(100) : c);
        place.columnSpan = static_cast<std::uint16_t>(1 + (pick(4) == 0 ? pick(70) : 0));
        place.rowSpan = static_cast<std::uint16_t>(1 + (pick(4) == 0 ? pick(20) : 0));
        place.flags = static_cast<std::uint8_t>(random());
        std::u16string words;
        for (int w = pick(12); w > 0; --w) words += u"word ";
        text.AddCell(pick(10) == 0 ? Paragraph::Picture(u"wide") : Paragraph(words), place);
      }
    }
    text.EndTable();
  }
  text.AddText(u"The end");
  for (int columns = 1; columns <= 4; ++columns) {
    for (int height : {100, 400}) {
      SCOPED_TRACE(std::to_string(columns) + " columns " + std::to_string(height) + " high");
      formatter.SetGeometry(160, 4, height, columns, 0);
      const std::vector<FilePos> starts = PageStarts();
      ASSERT_FALSE(starts.empty());
      EXPECT_TRUE(formatter.IsAtEnd());
      for (std::size_t k = starts.size(); k-- > 1;) {
        ASSERT_TRUE(formatter.FormatForward(dc, starts[k]));
        for (int c = 0; c < columns; ++c)
          for (const LineRecord& line : formatter.ColumnLines(c)) {
            EXPECT_GE(line.y, 0);
            if (formatter.ColumnLineCount(c) > 1) {
              EXPECT_LT(line.y, height) << ToUtf8(line.text) << " page " << Describe(starts[k]);
            }
          }
        // Paging back shows the page forward layout turned from, rows of every height and
        // rows shown in parts alike.
        ASSERT_TRUE(formatter.FormatBackward(dc, starts[k]));
        EXPECT_EQ(formatter.PageStart(), starts[k - 1]) << "page " << k;
      }
      // So it does when no page was turned to it yet: laid out forwards from the book's start.
      for (std::size_t k = starts.size(); k-- > 1;) {
        formatter.SetGeometry(160, 4, height, columns, 0);
        ASSERT_TRUE(formatter.FormatBackward(dc, starts[k]));
        EXPECT_EQ(formatter.PageStart(), starts[k - 1]) << "page " << k << " of " << starts.size();
      }
    }
  }
}

}  // namespace
}  // namespace tovin::testing
