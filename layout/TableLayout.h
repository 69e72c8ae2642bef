#pragma once

#include <vector>

#include "core/FilePos.h"
#include "core/TableCell.h"
#include "layout/LineRecord.h"
#include "layout/TableRule.h"

namespace tovin {

class DrawContext;
class TextFormatter;

// Rows of a table laid out together: one row, or the rows its cells span together. Lines and
// rules stand relative to the band's top; paragraphs [firstPara, endPara) are its cells' text.
struct TableBand {
  int body = 0;
  int table = -1;
  int firstRow = 0;
  int endRow = 0;
  int firstPara = 0;
  int endPara = 0;
  int height = 0;
  // Taller than half a column, so that it may be shown in parts (the head a column repeats takes
  // at most the other half): its cells' text then stands at the top of each cell where it is
  // shown in parts, so that the parts shown on each page are cut at the same places both ways,
  // and moves by shifts (one a line) to where its cell's alignment puts it where it is shown
  // whole.
  bool tall = false;
  bool last = false;  // the table's last band
  std::vector<LineRecord> lines;
  std::vector<int> shifts;
  std::vector<TableRule> rules;
};

// Lays tables out as grids for the formatter, a band of rows at a time. Column widths come from
// the widest word and the whole text of each column's cells (in the first kSampleRows rows),
// shrunk to the text width when they are too wide; each cell's paragraphs are broken into lines
// by the formatter within the cell's width. Nothing of a table is kept but those widths, for
// the few tables laid out last.
//
// A place inside a band is a height above which the band was shown on an earlier page: the
// band is shown from there on ("cut"), the cut named by the position of a line that begins at
// that height.
class TableLayout {
 public:
  static constexpr int kSampleRows = 64;

  explicit TableLayout(TextFormatter& formatter) : formatter_(formatter) {}

  // The widths kept no longer hold (geometry, fonts or the book changed).
  void Forget() { widths_.clear(); }

  // The band holding paragraph para, a paragraph of table cell; false when the table is none.
  bool BandAt(DrawContext& dc, int body, int para, const TableCell& cell, TableBand& band);
  // The band that begins at row.
  bool BandOfRow(DrawContext& dc, int body, int table, int row, TableBand& band);

  // Where a part of the band shown from pos begins: 0 when nothing is above it.
  static int CutAt(const TableBand& band, const FilePos& pos);
  // The position that names a cut: the band's start for 0.
  static FilePos PositionAt(const TableBand& band, int cut);
  // The height of the lines from cut on that fits in room: at least one line's.
  static int FitFrom(const TableBand& band, int cut, int room);
  // The lowest cut from which the band, shown up to end, fits in room; above end in any case.
  static int CutToFit(const TableBand& band, int end, int room);
  // Appends the band's lines and rules between the cuts from and to (to = height for its end),
  // placed at top of column.
  static void Place(const TableBand& band, int from, int to, int column, int top,
                    std::vector<LineRecord>& lines, std::vector<TableRule>& rules);

  // The table's head as repeated where the table goes on in a new column: false when it has
  // none, or one that would take more than half the column.
  bool Head(DrawContext& dc, int body, int table, TableBand& head);

  // Places the bands from pos on in a column, from top with room left: the head first when
  // the column begins inside the table past its head. The band that does not fit ends the
  // column; at the column's top it is shown as far as it fits. pos moves past what was placed,
  // and begin receives the position that names where the first band was shown from. Answers the
  // height used, -1 when nothing could be placed.
  int Flow(DrawContext& dc, FilePos& pos, FilePos& begin, const TableCell& cell, int column,
           int top, int room, bool columnTop, std::vector<LineRecord>& lines,
           std::vector<TableRule>& rules);

 private:
  struct Widths {
    const void* document = nullptr;
    unsigned generation = 0;
    int body = 0;
    int table = -1;
    int textWidth = 0;
    int fontHeight = 0;
    std::vector<int> columns;
  };
  const std::vector<int>& ColumnWidths(DrawContext& dc, int body, int table,
                                       const TableShape& shape);
  std::vector<int> MeasureColumns(DrawContext& dc, int body, const TableShape& shape);
  // The narrowest and the natural width of a paragraph on one line.
  void MeasureParagraph(DrawContext& dc, int body, int para, const TableShape& shape, int& least,
                        int& natural);
  void LayOut(DrawContext& dc, int body, int table, const TableShape& shape, int firstRow,
              TableBand& band);

  TextFormatter& formatter_;
  std::vector<Widths> widths_;  // the last tables measured, the newest last
  std::vector<int> extents_;
};

}  // namespace tovin
