/*
 * Checks how tables in HTML and FictionBook books become runs of paragraphs, each carrying its
 * cell's place, spans, alignment, lines and padding. The HTML tests write a small page to disk,
 * open it through HtmlBook and ask the book for table 0 of body 0. What the book says of the table
 * as a whole and what its paragraphs say are tied by the shape's firstParagraph, to which a test
 * adds an index to reach a cell's paragraph. Expected values therefore stand in document order,
 * and a cell added to the markup shifts those after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "core/TableCell.h"
#include "fakes/TempDir.h"
#include "formats/TextFileFactory.h"
#include "formats/fictionbook/FictionBookTestBook.h"
#include "formats/markup/StyleTable.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

// A page of HTML read as the reader reads an HTML file.
class HtmlBook {
 public:
  // The stream is a temporary, so the page is flushed and closed at the end of its statement,
  // before the source opens the same path. The setup is given a bare pointer to the buffered file,
  // which this class goes on owning.
  explicit HtmlBook(const std::string& body) {
    const std::filesystem::path path = settings_.Dir().File("book.html");
    std::ofstream(path, std::ios::binary) << "<html><body>" << body << "</body></html>";
    auto source = std::make_unique<FileSource>(FromUtf8(path.string()), 4096);
    source->OpenFile();
    file_ = std::make_unique<BufferedFile>(std::move(source));
    TextFileSetup setup;
    setup.file = file_.get();
    book_ = MakeTextFile(setup);
  }
  TextFile& operator*() { return *book_; }
  TextFile* operator->() { return book_.get(); }

 private:
  // Members are destroyed from the last to the first: the book goes before the file it was made
  // from, and the file before the settings whose directory holds the page.
  testing::ScopedSettings settings_;
  std::unique_ptr<BufferedFile> file_;
  std::unique_ptr<TextFile> book_;
};

// The paragraphs of the main body with text, and where each stands.
struct Placed {
  std::u16string text;
  TableCell cell;
};

std::vector<Placed> PlacedTexts(TextFile& book) {
  // Paragraphs without text are skipped, so an index into the result is not a paragraph number of
  // the book. Each text is copied into a string of its own, as the paragraph lasts for one round
  // of the loop.
  std::vector<Placed> placed;
  for (int p = 0; p < book.ParagraphCount(0); ++p)
    if (Paragraph paragraph = book.GetParagraph(0, p); !paragraph.Text().empty())
      placed.push_back({std::u16string(paragraph.Text()), paragraph.cell});
  return placed;
}

// A cell whose book says no vertical alignment stands in the middle of its row.
TableCell Cell(int row, int column, int columnSpan = 1, int rowSpan = 1,
               std::uint8_t flags = kCellMiddle) {
  // Fields not set below, such as the lines and the padding, keep the defaults of TableCell.
  TableCell cell;
  cell.table = 0;
  cell.row = row;
  cell.column = static_cast<std::uint16_t>(column);
  cell.columnSpan = static_cast<std::uint16_t>(columnSpan);
  cell.rowSpan = static_cast<std::uint16_t>(rowSpan);
  cell.flags = flags;
  return cell;
}

TEST(TableIndexTest, EveryCellIsAParagraphThatKnowsItsPlace) {
  // Spans fill the grid as HTML fills it: a cell spanning down keeps its column in the rows
  // below, whose cells go on to its right.
  HtmlBook book(
      "<p>Before</p><table border=\"1\" cellpadding=\"3\"><caption>Weather</caption>"
      "<thead><tr><th>Day</th><th colspan=\"2\">Sky</th></tr></thead>"
      "<tbody><tr><td rowspan=\"2\">Mon</td><td>Sun</td><td valign=\"bottom\">1</td></tr>"
      "<tr><td>Rain</td><td>9</td></tr><tr><td>Tue</td><td>Fog</td><td>0</td></tr></tbody>"
      "</table><p>After</p>");
  const std::vector<Placed> placed = PlacedTexts(*book);
  // Sky starts at column 1 and spans 2, filling columns 1 and 2. Mon holds column 0 of rows 1 and
  // 2, so Rain, the first cell written in its row, stands at column 1. The caption has a default
  // cell, like the text outside the table.
  const std::vector<std::pair<std::u16string, TableCell>> expected{
      {u"Before", TableCell{}},
      {u"Weather", TableCell{}},
      {u"Day", Cell(0, 0, 1, 1, kCellHeader | kCellMiddle)},
      {u"Sky", Cell(0, 1, 2, 1, kCellHeader | kCellMiddle)},
      {u"Mon", Cell(1, 0, 1, 2)},
      {u"Sun", Cell(1, 1)},
      {u"1", Cell(1, 2, 1, 1, kCellBottom)},
      {u"Rain", Cell(2, 1)},
      {u"9", Cell(2, 2)},
      {u"Tue", Cell(3, 0)},
      {u"Fog", Cell(3, 1)},
      {u"0", Cell(3, 2)},
      {u"After", TableCell{}},
  };
  // An assertion, not an expectation: the loop indexes both lists by the same k.
  ASSERT_EQ(placed.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(ToUtf8(expected[k].first));
    EXPECT_EQ(placed[k].text, expected[k].first);
    EXPECT_EQ(placed[k].cell, expected[k].second);
  }
  // One head row and three body rows make 4. The 10 paragraphs are the ten cells, without the
  // caption.
  TableShape shape;
  ASSERT_TRUE(book->GetTable(0, 0, shape));
  EXPECT_EQ(shape.rows, 4);
  EXPECT_EQ(shape.columns, 3);
  EXPECT_EQ(shape.headerRows, 1);
  EXPECT_EQ(shape.border, 1);
  EXPECT_EQ(shape.padding, 3);
  EXPECT_EQ(shape.paragraphCount, 10);
  // The rows the spanning cell holds together begin one band; the others begin their own.
  const int bands[] = {0, 1, 1, 3};
  for (int row = 0; row < 4; ++row) {
    TableRow entry;
    ASSERT_TRUE(book->GetTableRow(0, 0, row, entry));
    EXPECT_EQ(entry.bandStart, bands[row]) << row;
    EXPECT_EQ(book->GetParagraph(0, entry.firstParagraph).cell.row, row);
  }
  // The row number equal to the row count is still answered: its first paragraph is the one after
  // the table, which closes the range of the last row. One number further is refused.
  TableRow end;
  ASSERT_TRUE(book->GetTableRow(0, 0, 4, end));
  EXPECT_EQ(std::u16string(book->GetParagraph(0, end.firstParagraph).Text()), u"After");
  EXPECT_FALSE(book->GetTable(0, 1, shape));
  EXPECT_FALSE(book->GetTableRow(0, 0, 5, end));
}

TEST(TableIndexTest, ACellStandsInTheMiddleOfItsRowUnlessItsBookSaysOtherwise) {
  // The alignment may come from the cell, its row or its group, as an attribute or as CSS. In the
  // last case the cell's own middle wins over its group's bottom.
  const struct {
    const char* table;
    // Zero, neither of the two bits, stands for the top.
    std::uint8_t vertical;
  } cases[] = {
      {"<table><tr><td>x</td></tr></table>", kCellMiddle},
      {"<table><tr><th>x</th></tr></table>", kCellMiddle},
      {"<table><tr><td valign=\"top\">x</td></tr></table>", 0},
      {"<table><tr valign=\"top\"><td>x</td></tr></table>", 0},
      {"<table><tbody style=\"vertical-align: top\"><tr><td>x</td></tr></tbody></table>", 0},
      {"<table><tr><td style=\"vertical-align: bottom\">x</td></tr></table>", kCellBottom},
      {"<table><tbody valign=\"bottom\"><tr><td valign=\"middle\">x</td></tr></tbody></table>",
       kCellMiddle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    HtmlBook book(c.table);
    const std::vector<Placed> placed = PlacedTexts(*book);
    ASSERT_EQ(placed.size(), 1u);
    // The mask leaves out the other flags, such as kCellHeader, so cells of td and th can share
    // one expectation.
    EXPECT_EQ(placed[0].cell.flags & (kCellMiddle | kCellBottom), c.vertical);
  }
}

TEST(TableIndexTest, FictionBookTablesAreFramedAndTheirAlignmentKept) {
  LoadStyles();
  testing::TestBook book(testing::Book(
      "<body><section><table><tr><th>Day</th><th>Rain</th></tr>"
      "<tr><td>Monday</td><td align=\"right\">12</td></tr><tr align=\"center\"><td>Tuesday</td>"
      "<td/></tr></table></section></body>"));
  ASSERT_TRUE(book.Parsed());
  TableShape shape;
  ASSERT_TRUE(book->GetTable(0, 0, shape));
  // A first row of header cells is the table's head; its cells are centred and bold.
  EXPECT_EQ(shape.headerRows, 1);
  EXPECT_EQ(shape.border, 1);
  EXPECT_EQ(shape.rows, 3);
  struct Expected {
    std::u16string text;
    int row, column;
    std::uint8_t align;
  };
  // Rain and 12 share column 1 but not an alignment: one is centred as a head cell, the other
  // keeps its own right. Tuesday takes the centre from its row, while the empty cell beside it has
  // no alignment bits.
  const Expected expected[] = {
      {u"Day", 0, 0, kParaCenter}, {u"Rain", 0, 1, kParaCenter},    {u"Monday", 1, 0, 0},
      {u"12", 1, 1, kParaRight},   {u"Tuesday", 2, 0, kParaCenter}, {u"", 2, 1, 0}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(ToUtf8(e.text));
    // The place of the entry in the array is the cell's place in the table: Tuesday is entry 4, so
    // it is read at firstParagraph + 4. This needs the empty cell to have a paragraph too, which
    // PlacedTexts would have skipped.
    const int para = shape.firstParagraph + static_cast<int>(&e - expected);
    const Paragraph paragraph = book->GetParagraph(0, para);
    EXPECT_EQ(std::u16string(paragraph.Text()), e.text);
    EXPECT_EQ(paragraph.cell.row, e.row);
    EXPECT_EQ(paragraph.cell.column, e.column);
    EXPECT_EQ(paragraph.flags & kParaAlignMask, e.align);
  }
  EXPECT_EQ(book->GetParagraph(0, shape.firstParagraph).Attrs()[0] & kAttrBold, kAttrBold);
}

TEST(TableIndexTest, TheBooksCssDrawsLinesAndAlignsCells) {
  // Lines as a converter writes them: above the head's cells and around the body, and a frame
  // round the table; a body whose cells stand in the middle unless one says otherwise.
  HtmlBook book(
      "<style>th { border-top: 1px solid #111; padding: 0 0.25in }"
      " tbody { border-top: solid 1px; border-bottom: solid 1px; vertical-align: middle }"
      " td.low { vertical-align: bottom } table.framed { border: 1px solid }</style>"
      "<table class=\"framed\"><thead><tr><th>A</th><th>B</th></tr></thead>"
      "<tbody><tr><td>a</td><td class=\"low\">b</td></tr><tr><td>c</td><td>d</td></tr>"
      "</tbody></table>");
  // These name lines, not alignment: kCellBottom in the entry for b is its vertical alignment,
  // while bottom in the entry for c is a line drawn below it.
  constexpr std::uint8_t top = kCellLineTop, right = kCellLineRight, bottom = kCellLineBottom,
                         left = kCellLineLeft;
  // The frame gives the outer sides and the group adds its top and bottom, so a has a line above
  // and at its left but none towards b or c.
  const std::pair<std::u16string, std::uint8_t> expected[] = {
      {u"A", kCellHeader | kCellMiddle | top | left},
      {u"B", kCellHeader | kCellMiddle | top | right},
      {u"a", kCellMiddle | top | left},
      {u"b", kCellBottom | top | right},
      {u"c", kCellMiddle | bottom | left},
      {u"d", kCellMiddle | bottom | right},
  };
  TableShape shape;
  ASSERT_TRUE(book->GetTable(0, 0, shape));
  // The frame comes from CSS and shows up as lines of the outer cells; the border counted here
  // stays 0, as the table has no such attribute.
  EXPECT_EQ(shape.border, 0);
  EXPECT_EQ(shape.padding, 4);  // the table says none
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(ToUtf8(expected[k].first));
    const Paragraph paragraph = book->GetParagraph(0, shape.firstParagraph + k);
    EXPECT_EQ(std::u16string(paragraph.Text()), expected[k].first);
    EXPECT_EQ(paragraph.cell.flags, expected[k].second);
    // The head's cells a quarter inch apart at their sides, as their CSS says.
    const CellPadding padding = k < 2 ? CellPadding{0, 23, 0, 23} : kPaddingOfTable;
    // A quarter inch is 6.25 twenty-fifths of an inch, kept as 6; 6/25 of 96 pixels is 23.04,
    // hence 23. The body cells have no padding in their CSS and keep the table's.
    EXPECT_EQ(paragraph.cell.padding, padding);
  }
}

// The lines keep the width, style and colour of what draws them: the cell's own CSS, its row's,
// its group's or the table's frame.
TEST(TableIndexTest, LinesKeepTheLookTheirCssGivesThem) {
  // Where two meet, as collapsed borders do, the wider one is drawn; a cell keeps its own colour
  // over its table's.
  HtmlBook book(
      "<style>table { border: 1px solid #0f0 } tbody { border-top: 2px dashed }"
      " td.own { border-left: 2px dotted red; padding: 1px 8px }"
      " td.wide { border: 3px double #00f }</style>"
      "<table><tbody><tr><td class=\"own\">a</td><td>b</td><td class=\"wide\">c</td></tr>"
      "</tbody></table>");
  TableShape shape;
  ASSERT_TRUE(book->GetTable(0, 0, shape));
  auto cell = [&](int k) { return book->GetParagraph(0, shape.firstParagraph + k).cell; };
  const struct {
    std::uint8_t flags;
    // Sides run as in CSS: top, right, bottom, left. A side without a line has width 0 and the
    // style Solid.
    std::array<std::uint8_t, 4> width;
    std::array<LineStyle, 4> style;
    // One colour serves the whole cell: the first is red on all its lines, though its lower one
    // comes from the green frame. The second has no colour of its own and takes the frame's green.
    std::uint32_t colour;
  } expected[] = {
      // Above from the group, below from the table's frame, at the left its own.
      {kCellLineTop | kCellLineBottom | kCellLineLeft,
       {2, 0, 1, 2},
       {LineStyle::Dashed, LineStyle::Solid, LineStyle::Solid, LineStyle::Dotted},
       kLineColourSaid | 0xFF0000},
      {kCellLineTop | kCellLineBottom,
       {2, 0, 1, 0},
       {LineStyle::Dashed, LineStyle::Solid, LineStyle::Solid, LineStyle::Solid},
       kLineColourSaid | 0x00FF00},
      {0xF0,
       {3, 3, 3, 3},
       {LineStyle::Double, LineStyle::Double, LineStyle::Double, LineStyle::Double},
       kLineColourSaid | 0x0000FF},
  };
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const TableCell c = cell(k);
    // The upper four bits are the four line flags, as the last case, with a border on every side,
    // shows; alignment and header bits are left out.
    EXPECT_EQ(c.flags & 0xF0, expected[k].flags);
    EXPECT_EQ(c.lines.width, expected[k].width);
    EXPECT_EQ(c.lines.style, expected[k].style);
    EXPECT_EQ(c.lines.colour, expected[k].colour);
  }
  // 1px and 8px in twenty-fifths of an inch: 0 and 7 pixels.
  const CellPadding padding{0, 7, 0, 7};
  // 8px is 2.08 twenty-fifths of an inch, kept as 2, and 2/25 of 96 pixels is 7.68, cut to 7. 1px
  // is about 0.26 of one and falls to 0.
  EXPECT_EQ(cell(0).padding, padding);
  EXPECT_EQ(cell(1).padding, kPaddingOfTable);
}

TEST(TableIndexTest, SeparateBordersKeepTheirSpacing) {
  // Spacing of 0 leaves the borders joined, and separate borders without a stated spacing get 2.
  // CSS wins over the attribute for both the mode and the distance, a single CSS value serves both
  // directions, and 999 is cut to 32.
  const struct {
    const char* table;
    bool separate;
    int across, down;
  } cases[] = {
      {"<table border=\"1\">", false, 0, 0},
      {"<table cellspacing=\"0\">", false, 0, 0},
      {"<table cellspacing=\"4\">", true, 4, 4},
      {"<table style=\"border-collapse: separate\">", true, 2, 2},
      {"<table style=\"border-collapse: separate; border-spacing: 3px 5px\">", true, 3, 5},
      {"<table cellspacing=\"4\" style=\"border-collapse: collapse\">", false, 0, 0},
      {"<table cellspacing=\"4\" style=\"border-spacing: 1px\">", true, 1, 1},
      {"<table cellspacing=\"999\">", true, 32, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    // A case holds the opening tag alone; the row and the closing tag are added here.
    HtmlBook book(std::string(c.table) + "<tr><td>x</td></tr></table>");
    TableShape shape;
    ASSERT_TRUE(book->GetTable(0, 0, shape));
    EXPECT_EQ(shape.separate, c.separate);
    EXPECT_EQ(shape.spacingAcross, c.across);
    EXPECT_EQ(shape.spacingDown, c.down);
  }
}

std::string Repeat(const std::string& text, int count) {
  std::string all;
  // A count of zero or less gives an empty string.
  for (int k = 0; k < count; ++k) all += text;
  return all;
}

TEST(TableIndexTest, HostileTablesKeepToTheirBounds) {
  struct Case {
    const char* name;
    std::string html;
    int rows, columns;
    std::vector<TableCell> cells;  // of the table's first paragraphs, as far as given
    int paragraphs;
  };
  // Limits apply to places, not to text: all 10000 cells keep their paragraphs. A span of 2^31,
  // one more than a 32-bit int holds, is cut to the table's limits and adds no rows, so that table
  // has the 2 rows written. Rows without cells are not counted, which puts a in row 0.
  const Case cases[] = {
      // Cells past the last column join it.
      {"ten thousand columns",
       "<table><tr>" + Repeat("<td>x</td>", 10000) + "</tr></table>",
       1,
       kMaxTableColumns,
       {Cell(0, 0), Cell(0, 1)},
       10000},
      {"spans of 2^31",
       "<table><tr><td colspan=\"2147483648\" rowspan=\"2147483648\">a</td><td>b</td></tr>"
       "<tr><td>c</td></tr></table>",
       2,
       kMaxTableColumns,
       {Cell(0, 0, kMaxTableColumns - 0, kMaxBandRows), Cell(0, 63)},
       3},
      // Only the outermost table is a grid: the others are its cell's text.
      {"tables nested 100 deep",
       Repeat("<table><tr><td>in", 100) + Repeat("</td></tr></table>", 100),
       1,
       1,
       {Cell(0, 0), Cell(0, 0)},
       100},
      {"a table in a list in a table",
       "<table><tr><td><ul><li><table><tr><td>a</td><td>b</td></tr></table></li></ul></td>"
       "<td>c</td></tr></table>",
       1,
       2,
       {Cell(0, 0), Cell(0, 0), Cell(0, 1)},
       3},
      {"a row of no cells",
       "<table><tr></tr><tr><td>a</td></tr><tr/></table>",
       1,
       1,
       {Cell(0, 0)},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HtmlBook book(c.html);
    TableShape shape;
    ASSERT_TRUE(book->GetTable(0, 0, shape));
    EXPECT_FALSE(book->GetTable(0, 1, shape)) << "one table only";
    // The refused call above was handed the same shape, so it is filled again before its fields
    // are read.
    ASSERT_TRUE(book->GetTable(0, 0, shape));
    EXPECT_EQ(shape.rows, c.rows);
    EXPECT_EQ(shape.columns, c.columns);
    EXPECT_EQ(shape.paragraphCount, c.paragraphs);
    for (std::size_t k = 0; k < c.cells.size(); ++k) {
      const TableCell cell = book->GetParagraph(0, shape.firstParagraph + static_cast<int>(k)).cell;
      EXPECT_EQ(cell, c.cells[k]) << k;
    }
    // The last paragraph lies beyond the listed cells in the widest case, where it is the 10000th,
    // so its place is checked against the limits instead of an exact cell.
    const TableCell last =
        book->GetParagraph(0, shape.firstParagraph + shape.paragraphCount - 1).cell;
    EXPECT_LT(last.column, kMaxTableColumns);
    // The start alone is not enough: a cell in a valid column could still span past the edge.
    EXPECT_LE(last.column + last.columnSpan, kMaxTableColumns);
  }
}

}  // namespace
}  // namespace tovin
