#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/TableCell.h"
#include "formats/markup/CssStyleSheet.h"
#include "formats/markup/ElementStyle.h"
#include "formats/markup/MarkupTables.h"

namespace tovin {

// The elements of a table, as their names say.
enum class TablePart : std::uint8_t { None, Table, Group, Head, Row, Cell, HeaderCell };

TablePart TablePartOf(std::string_view local);

// Keeps the tables of a markup book as grids: which row and column each paragraph made inside a
// table stands in, with its spans, its table's rows and the rows its cells span together. The
// builder hands it the table elements as they open and close, its paragraph closed before each,
// so every paragraph stands where it was made. Only the outermost table is a grid: the
// paragraphs of a table inside one of its cells are that cell's text. Whatever a book says, a
// table keeps to kMaxTableColumns columns (later cells join the last one) and a cell spans at
// most kMaxBandRows rows; a table without rows or text is not kept.
class TableAssembler {
 public:
  // FictionBook tables are framed unless they say otherwise, those of XHTML only when they ask.
  TableAssembler(MarkupTables& tables, int defaultBorder)
      : tables_(tables), defaultBorder_(defaultBorder) {}

  // A new document: no table is open.
  void Reset() { depth_ = 0; }
  // An element of a table opens, with what the book's CSS says of it when it has CSS: a cell
  // takes its own and its row's alignment into format.
  void Start(TablePart part, const char** attributes, FormattingState& format,
             const CssStyle* css = nullptr);
  void End(TablePart part);

 private:
  // The paragraphs made since the last call stand in the current cell.
  void Sync();
  void OpenRow();
  void CloseRow();
  void EndGroup();
  // The table's separate borders and their spacing, from its attributes and CSS.
  void SetSpacing(const char** attributes, const CssStyle* css);
  int RowIndex() const { return tables_.tableRows.Count() - 1 - firstRow_; }
  void StartCell(const char** attributes, bool header, FormattingState& format,
                 const CssStyle* css);
  // Sets flags on the cells of the table made from first on that stand in row (all rows: -1)
  // and pass the test.
  template <typename Test>
  void Mark(int first, std::uint8_t flags, const CellLines& lines, Test test);

  MarkupTables& tables_;
  int defaultBorder_;
  int depth_ = 0;  // tables open, the outermost first
  // The outermost table open.
  TableRecord table_{};
  int firstRow_ = 0;
  bool rowOpen_ = false;
  bool inHead_ = false;
  bool bodySeen_ = false;  // a row that is no header row
  bool rowAllHeader_ = false;
  int rowCells_ = 0;
  int rowFirstCell_ = 0;      // the first cell record of the row
  int lastRowFirstCell_ = 0;  // of the last row closed
  int rowAlign_ = kInherit;
  std::uint8_t rowFlags_ = 0;     // the lines and vertical alignment its cells take
  std::uint8_t rowBottom_ = 0;    // the line below its cells
  std::uint8_t groupFlags_ = 0;   // the same for the group's rows
  std::uint8_t groupTop_ = 0;     // the line above the group's first row
  std::uint8_t groupBottom_ = 0;  // the line below its last
  bool groupFirstRow_ = false;
  CellLines rowLines_;        // how the lines its cells take from the row and group look
  CellLines rowBottomLines_;  // how the line below its cells looks
  CellLines groupLines_;      // how the lines above and below the group look
  std::uint8_t frame_ = 0;    // the lines the table's CSS draws around it
  CellLines frameLines_;
  int bandStart_ = 0;
  int bandEnd_ = -1;  // the last row the cells of the current band reach
  int cursor_ = 0;    // the column after the last cell of the row
  TableCellRecord place_{};
  // For each column, the row below the last one a cell spans down into it.
  std::array<int, kMaxTableColumns> reached_{};
};

}  // namespace tovin
