#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tovin {

// A width a book asks for: a table's or a cell's.
struct CellWidth {
  enum Unit : std::uint8_t { None, Pixels, Percent, TenthsOfEm };
  Unit unit = None;
  std::uint16_t value = 0;

  friend bool operator==(const CellWidth&, const CellWidth&) = default;
};

// Cell flags.
inline constexpr std::uint8_t kCellHeader = 0x01;  // a header cell (th)
inline constexpr std::uint8_t kCellMiddle = 0x02;  // its text stands in the middle of its row
inline constexpr std::uint8_t kCellBottom = 0x04;  // its text stands at the bottom of its row
// Lines its book draws on sides of the cell, besides its table's frame.
inline constexpr std::uint8_t kCellLineTop = 0x10;
inline constexpr std::uint8_t kCellLineRight = 0x20;
inline constexpr std::uint8_t kCellLineBottom = 0x40;
inline constexpr std::uint8_t kCellLineLeft = 0x80;

// Pixels between a cell's frame and its text on each side, top, right, bottom and left;
// kTablePadding where its table's padding holds.
inline constexpr std::uint8_t kTablePadding = 0xFF;
using CellPadding = std::array<std::uint8_t, 4>;
inline constexpr CellPadding kPaddingOfTable{kTablePadding, kTablePadding, kTablePadding,
                                             kTablePadding};

// How the lines a book draws on the sides of a cell look.
enum class LineStyle : std::uint8_t { Solid, Double, Dotted, Dashed };
// A colour the book gives, 0xRRGGBB with this bit; without it, the text colour.
inline constexpr std::uint32_t kLineColourSaid = 0x1000000;
struct CellLines {
  std::array<std::uint8_t, 4> width{};  // pixels, top, right, bottom and left; 0 for one
  std::array<LineStyle, 4> style{};
  std::uint32_t colour = 0;

  friend bool operator==(const CellLines&, const CellLines&) = default;
};

// Where a paragraph stands in a table laid out as a grid. Every paragraph of a table's range is
// in one cell; consecutive paragraphs of the same row and column are the one cell's text.
struct TableCell {
  int table = -1;  // the number of its table in the book; -1 when the paragraph is in none
  int row = 0;
  std::uint16_t column = 0;
  std::uint16_t columnSpan = 1;
  std::uint16_t rowSpan = 1;
  std::uint8_t flags = 0;
  CellWidth width;
  CellPadding padding = kPaddingOfTable;
  CellLines lines;  // of the sides its flags draw

  bool InTable() const { return table >= 0; }
  friend bool operator==(const TableCell&, const TableCell&) = default;
};

// What a body says of one of its tables. Its paragraphs are firstParagraph and the count after
// it, its rows numbered from 0 in order of their paragraphs.
struct TableShape {
  int firstParagraph = 0;
  int paragraphCount = 0;
  int rows = 0;
  int columns = 0;
  int headerRows = 0;  // the rows of its head, repeated where the table goes on
  int border = 0;      // pixels of each cell's frame, 0 for none
  int padding = 0;     // pixels between a cell's frame and its text, where the cell says none
  // Separate borders: each cell framed on its own, so many pixels apart across and down, and
  // from the table's sides; else the frames of neighbouring cells are one.
  bool separate = false;
  int spacingAcross = 0;
  int spacingDown = 0;
  CellWidth width;
  // Where the table stands, in 1/25 inch as paragraph indents are: its paragraphs' indents
  // count from there.
  int leftIndent = 0;
  int rightIndent = 0;
};

// One row of a table: its first paragraph, and the first row of the rows its cells span
// together with it (its own number when no cell above reaches into it).
struct TableRow {
  int firstParagraph = 0;
  int bandStart = 0;
};

// What copied text puts between two paragraphs that follow each other: a tab between the cells
// of a row, a space inside a cell, else the paragraph break.
inline std::u16string_view CopyBreak(const TableCell& before, const TableCell& after,
                                     std::u16string_view paragraphBreak) {
  if (!before.InTable() || before.table != after.table || before.row != after.row)
    return paragraphBreak;
  return before.column == after.column ? u" " : u"\t";
}

// Bounds every table keeps to, whatever its book says.
inline constexpr int kMaxTableColumns = 64;  // later cells join the last column
inline constexpr int kMaxBandRows = 16;      // rows one cell may span

}  // namespace tovin
