#include "layout/TableLayout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <numeric>
#include <span>

#include "core/Document.h"
#include "core/Paragraph.h"
#include "core/TextFile.h"
#include "layout/DrawContext.h"
#include "layout/RunLook.h"
#include "layout/TextFormatter.h"

namespace tovin {

namespace {

// Tables whose widths are kept at a time.
constexpr std::size_t kKeptWidths = 4;
// The most of a cell's text laid out: what lies beyond is not shown in the grid.
constexpr int kMaxCellHeight = 16384;
// Characters of a paragraph measured for its column's width; a longer one asks for the whole
// text width.
constexpr int kMaxMeasured = 2048;
// A picture may shrink to this width in a narrow column.
constexpr int kLeastPictureWidth = 32;
// Characters whose attribute bits 0-9 and looks are equal are measured as one run, as lines are.
constexpr Attr kRunBits = 0x03FF | kAttrLookBits;

int PixelsOf(const CellWidth& width, int whole, int em) {
  switch (width.unit) {
    case CellWidth::Pixels:
      return width.value;
    case CellWidth::Percent:
      return static_cast<int>(static_cast<long long>(whole) * width.value / 100);
    case CellWidth::TenthsOfEm:
      return static_cast<int>(static_cast<long long>(em) * width.value / 10);
    case CellWidth::None:
      break;
  }
  return 0;
}

// Spreads more over the columns first..end, evenly, the remainder to the first ones.
void Spread(std::vector<int>& columns, int first, int end, long long more) {
  const int count = end - first;
  if (count <= 0 || more <= 0) return;
  for (int c = first; c < end; ++c)
    columns[static_cast<std::size_t>(c)] +=
        static_cast<int>(more / count + (c - first < more % count ? 1 : 0));
}

// A cell's paragraph takes its indents from where its table stands.
void IndentInTable(Paragraph& paragraph, const TableShape& shape) {
  paragraph.leftIndent = std::max(0, paragraph.leftIndent - shape.leftIndent);
  paragraph.rightIndent = std::max(0, paragraph.rightIndent - shape.rightIndent);
}

// The pixels between a cell's frame and its text on each side.
struct Insets {
  int top, right, bottom, left;
};

// The sides in order of CellLines and CellPadding: top, right, bottom, left.
constexpr std::uint8_t kSideLines[] = {kCellLineTop, kCellLineRight, kCellLineBottom,
                                       kCellLineLeft};

// The width of the line its book draws on each side of the cell, 0 where it draws none.
std::array<int, 4> LinesOf(const TableCell& cell) {
  std::array<int, 4> widths{};
  for (std::size_t k = 0; k < 4; ++k)
    if (cell.flags & kSideLines[k]) widths[k] = std::max<int>(cell.lines.width[k], 1);
  return widths;
}

// A cell's text stands inside its padding, and inside the lines its book draws beyond the
// table's frame.
Insets InsetsOf(const TableCell& cell, const TableShape& shape) {
  const std::array<int, 4> lines = LinesOf(cell);
  auto side = [&](std::size_t k) {
    const int frame = k == 0 || k == 3 || shape.separate ? shape.border : 0;
    return (cell.padding[k] == kTablePadding ? shape.padding : cell.padding[k]) +
           std::max(lines[k] - frame, 0);
  };
  return {side(0), side(1), side(2), side(3)};
}

// Where a cell's box stands in the room its columns and rows give it: with separate borders it
// stands apart from the cells before and above by the spacing, and its frame is its own on all
// sides; else it shares the frame at its left and top with its neighbours.
struct Spacing {
  int across = 0;     // at the left of each column, and at the table's right
  int down = 0;       // above each row, and below the table
  int border = 0;     // the frame at a cell's left and top
  int frame = 0;      // the frame inside a cell at its right and bottom
  int endAcross = 0;  // what the table adds at its right
  int endDown = 0;    // and below its last row

  explicit Spacing(const TableShape& shape) : border(shape.border) {
    if (shape.separate) {
      across = shape.spacingAcross;
      down = shape.spacingDown;
      frame = shape.border;
    }
    endAcross = shape.separate ? across : border;
    endDown = shape.separate ? down : border;
  }
  int Across(const Insets& pad) const { return across + border + frame + pad.left + pad.right; }
  int Down(const Insets& pad) const { return down + border + frame + pad.top + pad.bottom; }
};

// The lines a book draws on the sides of a cell's box, inside it, each as wide as it says: a
// cell's right and bottom lines meet the left and top ones of its neighbours.
void AddLines(std::uint8_t flags, const CellLines& look, int left, int top, int right, int bottom,
              std::vector<TableRule>& rules) {
  const std::array<int, 4> lines = LinesOf({.flags = flags, .lines = look});
  const TableRule sides[] = {{0, left, top, right - left, lines[0], false},
                             {0, right - lines[1], top, lines[1], bottom - top, false},
                             {0, left, bottom - lines[2], right - left, lines[2], false},
                             {0, left, top, lines[3], bottom - top, false}};
  for (std::size_t k = 0; k < 4; ++k) {
    if (lines[k] == 0) continue;
    TableRule& rule = rules.emplace_back(sides[k]);
    rule.style = look.style[k];
    rule.colour = look.colour;
  }
}

long long Sum(const std::vector<int>& values, int first, int end) {
  long long sum = 0;
  for (int c = first; c < end; ++c) sum += values[static_cast<std::size_t>(c)];
  return sum;
}

}  // namespace

bool TableLayout::BandAt(DrawContext& dc, int body, int para, const TableCell& cell,
                         TableBand& band) {
  TableShape shape;
  TextFile& file = formatter_.Doc().TextFileFor(body);
  if (!cell.InTable() || !file.GetTable(body, cell.table, shape) || shape.rows <= 0) return false;
  // The row is the last that begins at or before the paragraph, whatever the paragraph says.
  int low = 0;
  int high = shape.rows;
  TableRow entry;
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    if (!file.GetTableRow(body, cell.table, middle, entry)) return false;
    (entry.firstParagraph <= para ? low : high) = middle;
  }
  if (!file.GetTableRow(body, cell.table, low, entry)) return false;
  // A band that would not hold the paragraph is one the index says wrongly: its row begins one.
  if (entry.bandStart < low && BandOfRow(dc, body, cell.table, entry.bandStart, band) &&
      band.firstPara <= para && para < band.endPara)
    return true;
  return BandOfRow(dc, body, cell.table, low, band) && band.firstPara <= para &&
         para < band.endPara;
}

bool TableLayout::BandOfRow(DrawContext& dc, int body, int table, int row, TableBand& band) {
  TableShape shape;
  TextFile& file = formatter_.Doc().TextFileFor(body);
  if (!file.GetTable(body, table, shape) || shape.rows <= 0 || shape.columns <= 0) return false;
  row = std::clamp(row, 0, shape.rows - 1);
  // The rows below that say they belong with it.
  const int first = row;
  int end = first + 1;
  TableRow next;
  while (end < shape.rows && end - first < kMaxBandRows &&
         file.GetTableRow(body, table, end, next) && next.bandStart == first &&
         next.bandStart < end)
    ++end;
  TableRow start;
  TableRow after;
  if (!file.GetTableRow(body, table, first, start) || !file.GetTableRow(body, table, end, after))
    return false;
  band = TableBand{};
  band.body = body;
  band.table = table;
  band.firstRow = first;
  band.endRow = end;
  band.firstPara = std::max(start.firstParagraph, shape.firstParagraph);
  band.endPara =
      std::clamp(after.firstParagraph, band.firstPara, shape.firstParagraph + shape.paragraphCount);
  band.last = end >= shape.rows;
  if (band.endPara <= band.firstPara) return false;
  LayOut(dc, body, table, shape, first, band);
  return true;
}

void TableLayout::LayOut(DrawContext& dc, int body, int table, const TableShape& shape,
                         int firstRow, TableBand& band) {
  const std::vector<int>& widths = ColumnWidths(dc, body, table, shape);
  const int columns = static_cast<int>(widths.size());
  std::vector<int> xs(static_cast<std::size_t>(columns) + 1, shape.leftIndent * dc.DpiX() / 25);
  for (int c = 0; c < columns; ++c)
    xs[static_cast<std::size_t>(c) + 1] = xs[static_cast<std::size_t>(c)] + widths[c];
  const int border = shape.border;
  const Spacing spacing(shape);
  const int rows = band.endRow - firstRow;
  struct Cell {
    int row, column, span, rowSpan;
    std::uint8_t flags;
    CellLines look;
    Insets pad;
    std::size_t from, to;
    int height;
    ParagraphFlow::Kind last;  // of its paragraph laid out last
  };
  std::vector<Cell> cells;
  for (int para = band.firstPara; para < band.endPara; ++para) {
    Paragraph paragraph = formatter_.ForLayout(body, para);
    IndentInTable(paragraph, shape);
    const TableCell& place = paragraph.cell;
    const bool own = place.table == table;
    const int row = own ? std::clamp(place.row - firstRow, 0, rows - 1) : 0;
    const int column = own ? std::min<int>(place.column, columns - 1) : 0;
    if (cells.empty() || cells.back().row != row || cells.back().column != column) {
      // A paragraph the index leaves without its own place joins the cell before it.
      if (own || cells.empty()) {
        const int span = std::clamp<int>(place.columnSpan, 1, columns - column);
        const int rowSpan = std::clamp<int>(place.rowSpan, 1, rows - row);
        cells.push_back({row, column, span, rowSpan, place.flags, place.lines,
                         InsetsOf(place, shape), band.lines.size(), band.lines.size(), 0,
                         ParagraphFlow::Kind::None});
      }
    }
    Cell& cell = cells.back();
    const int left = xs[static_cast<std::size_t>(cell.column)];
    const int right = xs[static_cast<std::size_t>(cell.column + cell.span)];
    const int width = std::max(1, right - left - spacing.Across(cell.pad));
    if (cell.height >= kMaxCellHeight) continue;
    // Paragraphs of one cell stand apart as they would in the text.
    if (cell.to > cell.from)
      cell.height = std::min(kMaxCellHeight - 1,
                             cell.height + formatter_.SpaceBefore(dc, cell.last, paragraph));
    cell.last = ParagraphFlow::KindOf(paragraph);
    const std::size_t first = band.lines.size();
    formatter_.LayoutInBox(dc, paragraph, {para, 0, body}, width, kMaxCellHeight - cell.height,
                           band.lines);
    for (std::size_t k = first; k < band.lines.size(); ++k) {
      LineRecord& line = band.lines[k];
      line.flags |= LineCell;
      line.y = cell.height;
      line.x += left + spacing.across + border + cell.pad.left;
      line.boxLeft = left + spacing.across + border;
      line.boxWidth = std::max(0, right - left - spacing.across - border - spacing.frame);
      cell.height += line.height;
    }
    cell.to = band.lines.size();
  }
  // A row of no cell is as high as an empty one.
  std::vector<int> heights(static_cast<std::size_t>(rows),
                           spacing.Down({shape.padding, 0, shape.padding, 0}) + 1);
  for (const Cell& cell : cells)
    if (cell.rowSpan == 1)
      heights[static_cast<std::size_t>(cell.row)] = std::max(
          heights[static_cast<std::size_t>(cell.row)], cell.height + spacing.Down(cell.pad));
  for (const Cell& cell : cells) {
    const long long have = Sum(heights, cell.row, cell.row + cell.rowSpan);
    if (cell.height + spacing.Down(cell.pad) > have)
      heights[static_cast<std::size_t>(cell.row + cell.rowSpan - 1)] +=
          static_cast<int>(cell.height + spacing.Down(cell.pad) - have);
  }
  std::vector<int> tops(static_cast<std::size_t>(rows) + 1, 0);
  for (int r = 0; r < rows; ++r)
    tops[static_cast<std::size_t>(r) + 1] = tops[static_cast<std::size_t>(r)] + heights[r];
  band.height = tops.back() + (band.last ? spacing.endDown : 0);
  band.tall = band.height > formatter_.ColumnHeight() / 2;
  band.rules.push_back(
      {0, xs.front(), 0, xs.back() - xs.front() + spacing.endAcross, band.height, true});
  for (const Cell& cell : cells) {
    const int top = tops[static_cast<std::size_t>(cell.row)];
    const int bottom = tops[static_cast<std::size_t>(cell.row + cell.rowSpan)];
    const int room = bottom - top - spacing.Down(cell.pad);
    int shift = 0;
    if (cell.flags & kCellMiddle) shift = (room - cell.height) / 2;
    if (cell.flags & kCellBottom) shift = room - cell.height;
    shift = std::max(shift, 0);
    if (band.tall) band.shifts.resize(band.lines.size(), 0);
    for (std::size_t k = cell.from; k < cell.to; ++k) {
      band.lines[k].y += top + spacing.down + border + cell.pad.top + (band.tall ? 0 : shift);
      if (band.tall) band.shifts[k] = shift;
    }
    // The table's frame round every cell, and the lines its book draws on a cell's sides.
    const int right = xs[static_cast<std::size_t>(cell.column + cell.span)];
    if (shape.separate) {
      // Each cell's box stands apart, framed on its own.
      const int left = xs[static_cast<std::size_t>(cell.column)] + spacing.across;
      const int boxTop = top + spacing.down;
      const int side = std::max(0, std::min(border, (bottom - boxTop) / 2));
      if (side > 0) {
        band.rules.push_back({0, left, boxTop, right - left, side, false});
        band.rules.push_back({0, left, bottom - side, right - left, side, false});
        band.rules.push_back({0, left, boxTop, side, bottom - boxTop, false});
        band.rules.push_back({0, right - side, boxTop, side, bottom - boxTop, false});
      }
      AddLines(cell.flags, cell.look, left, boxTop, right, bottom, band.rules);
      continue;
    }
    const int left = xs[static_cast<std::size_t>(cell.column)];
    if (border > 0) {
      const bool closes = band.last && cell.row + cell.rowSpan == rows;
      const int frame = bottom - top + (closes ? border : 0);
      band.rules.push_back({0, left, top, right - left + border, border, false});
      band.rules.push_back({0, left, top, border, frame, false});
      band.rules.push_back({0, right, top, border, frame, false});
      if (closes) band.rules.push_back({0, left, bottom, right - left + border, border, false});
    }
    AddLines(cell.flags, cell.look, left, top, right, bottom, band.rules);
  }
}

const std::vector<int>& TableLayout::ColumnWidths(DrawContext& dc, int body, int table,
                                                  const TableShape& shape) {
  Document& document = formatter_.Doc();
  dc.SelectStyledFont(0, 0, true);
  const int fontHeight = dc.FontMetrics().height;
  for (auto it = widths_.begin(); it != widths_.end(); ++it)
    if (it->document == &document && it->generation == document.Generation() && it->body == body &&
        it->table == table && it->textWidth == formatter_.TextWidth() &&
        it->fontHeight == fontHeight) {
      std::rotate(it, it + 1, widths_.end());
      return widths_.back().columns;
    }
  if (widths_.size() >= kKeptWidths) widths_.erase(widths_.begin());
  std::vector<int> columns = MeasureColumns(dc, body, shape);
  widths_.push_back({&document, document.Generation(), body, table, formatter_.TextWidth(),
                     fontHeight, std::move(columns)});
  return widths_.back().columns;
}

std::vector<int> TableLayout::MeasureColumns(DrawContext& dc, int body, const TableShape& shape) {
  const int columns = std::clamp(shape.columns, 1, kMaxTableColumns);
  const Spacing spacing(shape);
  // The whole table, its right frame or spacing included, stands within the text width where
  // it stands.
  const int room = std::max(columns, formatter_.TextWidth() - spacing.endAcross -
                                         (shape.leftIndent + shape.rightIndent) * dc.DpiX() / 25);
  dc.SelectStyledFont(0, 0, true);
  const int em = dc.FontMetrics().height;
  std::vector<int> least(static_cast<std::size_t>(columns), 0);
  std::vector<int> natural(static_cast<std::size_t>(columns), 0);
  std::vector<int> asked(static_cast<std::size_t>(columns), 0);
  struct Spanning {
    int column, span, least, natural;
  };
  std::vector<Spanning> spanning;
  const int sampled = std::min(shape.rows, kSampleRows);
  const int limit = shape.firstParagraph + shape.paragraphCount;
  int last = -1;
  int cellLeast = 0;
  int cellNatural = 0;
  TableCell cell;
  auto finish = [&] {
    if (last < 0) return;
    const int column = std::min<int>(cell.column, columns - 1);
    const int span = std::clamp<int>(cell.columnSpan, 1, columns - column);
    const int inset = spacing.Across(InsetsOf(cell, shape));
    const int want = PixelsOf(cell.width, room, em);
    cellNatural = std::max(cellNatural, want);
    if (span == 1) {
      auto c = static_cast<std::size_t>(column);
      least[c] = std::max(least[c], cellLeast + inset);
      natural[c] = std::max(natural[c], cellNatural + inset);
      if (want > 0) asked[c] = std::max(asked[c], want + inset);
    } else {
      spanning.push_back({column, span, cellLeast + inset, cellNatural + inset});
    }
  };
  for (int para = shape.firstParagraph; para < limit; ++para) {
    const Paragraph paragraph = formatter_.ReadParagraph(body, para);
    if (paragraph.cell.row >= sampled) break;
    const int key = paragraph.cell.row * kMaxTableColumns + paragraph.cell.column;
    if (key != last) {
      finish();
      last = key;
      cell = paragraph.cell;
      cellLeast = cellNatural = 0;
    }
    int paraLeast = 0;
    int paraNatural = 0;
    MeasureParagraph(dc, body, para, shape, paraLeast, paraNatural);
    cellLeast = std::max(cellLeast, paraLeast);
    cellNatural = std::max(cellNatural, paraNatural);
  }
  finish();
  for (const Spanning& s : spanning) {
    const long long haveLeast = Sum(least, s.column, s.column + s.span);
    Spread(least, s.column, s.column + s.span, s.least - haveLeast);
    const long long haveNatural = Sum(natural, s.column, s.column + s.span);
    Spread(natural, s.column, s.column + s.span, s.natural - haveNatural);
  }
  for (int c = 0; c < columns; ++c) {
    auto k = static_cast<std::size_t>(c);
    if (asked[k] > 0) natural[k] = asked[k];
    natural[k] = std::max(natural[k], least[k]);
  }
  const long long sumLeast = Sum(least, 0, columns);
  const long long sumNatural = Sum(natural, 0, columns);
  long long target = std::min<long long>(sumNatural, room);
  if (const int asks = PixelsOf(shape.width, room + spacing.endAcross, em); asks > 0)
    target =
        std::clamp<long long>(asks - spacing.endAcross, std::min<long long>(sumLeast, room), room);
  std::vector<int> widths(static_cast<std::size_t>(columns), 0);
  if (sumNatural <= target) {
    widths = natural;
    // A table asked to be wider than its text widens every column alike.
    Spread(widths, 0, columns, target - sumNatural);
  } else if (sumLeast >= target) {
    for (int c = 0; c < columns; ++c)
      widths[static_cast<std::size_t>(c)] = static_cast<int>(
          sumLeast > 0 ? least[static_cast<std::size_t>(c)] * target / sumLeast : 0);
  } else {
    for (int c = 0; c < columns; ++c) {
      auto k = static_cast<std::size_t>(c);
      widths[k] = least[k] + static_cast<int>((natural[k] - least[k]) * (target - sumLeast) /
                                              (sumNatural - sumLeast));
    }
  }
  Spread(widths, 0, columns, target - Sum(widths, 0, columns));
  return widths;
}

void TableLayout::MeasureParagraph(DrawContext& dc, int body, int para, const TableShape& shape,
                                   int& least, int& natural) {
  Paragraph paragraph = formatter_.ReadParagraph(body, para);
  IndentInTable(paragraph, shape);
  const int dpi = dc.DpiX();
  const int indents =
      (paragraph.leftIndent + paragraph.rightIndent + paragraph.firstIndent) * dpi / 25;
  TextFile& file = formatter_.Doc().TextFileFor(body);
  const int whole = formatter_.TextWidth();
  if (paragraph.flags & kParaPicture) {
    ImageResult image;
    if (!paragraph.Items().empty() &&
        file.GetImage(paragraph.Items()[0].target, dc.Surface(), whole, formatter_.ColumnHeight(),
                      formatter_.Orientation(), image)) {
      natural = image.width;
      least = std::min(image.width, kLeastPictureWidth);
    }
    return;
  }
  const std::u16string_view text = paragraph.Text();
  const std::span<const Attr> attrs = paragraph.Attrs();
  const int count = std::min<int>(static_cast<int>(text.size()), kMaxMeasured);
  if (static_cast<int>(text.size()) > kMaxMeasured) natural = whole;
  extents_.assign(static_cast<std::size_t>(count) + 1, 0);
  int x = 0;
  for (int i = 0; i < count;) {
    int runEnd = i + 1;
    if (attrs[static_cast<std::size_t>(i)] & kAttrImage) {
      ImageResult image;
      const unsigned index = text[static_cast<std::size_t>(i)];
      if (index < paragraph.Items().size() &&
          file.GetImage(paragraph.Items()[index].target, dc.Surface(), whole,
                        formatter_.ColumnHeight(), formatter_.Orientation(), image))
        x += image.width;
      extents_[static_cast<std::size_t>(runEnd)] = x;
      i = runEnd;
      continue;
    }
    const Attr run = attrs[static_cast<std::size_t>(i)] & kRunBits;
    while (runEnd < count && !(attrs[static_cast<std::size_t>(runEnd)] & kAttrImage) &&
           (attrs[static_cast<std::size_t>(runEnd)] & kRunBits) == run)
      ++runEnd;
    SelectRunFont(dc, run, true);
    const auto chunk = static_cast<std::size_t>(runEnd - i);
    std::span<int> out(extents_.data() + i + 1, chunk);
    const auto fit = static_cast<std::size_t>(std::max(
        dc.MeasureText(text.substr(static_cast<std::size_t>(i), chunk), INT_MAX / 2, out).fit, 0));
    for (std::size_t k = 0; k < chunk; ++k)
      out[k] = x + (k < fit ? out[k] : (fit > 0 ? out[fit - 1] : 0));
    x = extents_[static_cast<std::size_t>(runEnd)];
    i = runEnd;
  }
  natural = std::max(natural, x + indents);
  int wordStart = 0;
  for (int i = 0; i <= count; ++i) {
    if (i == count || text[static_cast<std::size_t>(i)] == u' ') {
      least = std::max(least, extents_[static_cast<std::size_t>(i)] -
                                  extents_[static_cast<std::size_t>(wordStart)]);
      wordStart = i + 1 <= count ? i + 1 : count;
    }
  }
  least = std::min(least + indents, whole);
}

bool TableLayout::Head(DrawContext& dc, int body, int table, TableBand& head) {
  TableShape shape;
  if (!formatter_.Doc().TextFileFor(body).GetTable(body, table, shape) || shape.headerRows <= 0)
    return false;
  head = TableBand{};
  for (int row = 0; row < shape.headerRows;) {
    TableBand band;
    if (!BandOfRow(dc, body, table, row, band) || band.endRow > shape.headerRows) return false;
    if (row == 0) {
      head = std::move(band);
    } else {
      Place(band, 0, band.height, 0, head.height, head.lines, head.rules);
      head.height += band.height;
      head.endRow = band.endRow;
      head.endPara = band.endPara;
    }
    row = head.endRow;
  }
  return head.height <= formatter_.ColumnHeight() / 2;
}

int TableLayout::CutAt(const TableBand& band, const FilePos& pos) {
  if (pos.para < band.firstPara || (pos.para == band.firstPara && pos.offset == 0)) return 0;
  const LineRecord* at = nullptr;
  int highest = INT_MAX;
  for (const LineRecord& line : band.lines) {
    highest = std::min(highest, line.y);
    if (line.position.para < pos.para ||
        (line.position.para == pos.para && line.position.offset <= pos.offset))
      at = &line;
  }
  if (!at || at->y <= highest) return 0;
  return at->y;
}

FilePos TableLayout::PositionAt(const TableBand& band, int cut) {
  if (cut > 0) {
    for (const LineRecord& line : band.lines)
      if (line.y == cut) return line.position;
    for (const LineRecord& line : band.lines)
      if (line.y > cut) return line.position;
  }
  return {band.firstPara, 0, band.body};
}

int TableLayout::FitFrom(const TableBand& band, int cut, int room) {
  int to = band.height;
  for (const LineRecord& line : band.lines)
    if (line.y >= cut && line.y - cut + line.height > room) to = std::min(to, line.y);
  // At least the first height of lines is shown, so that paging moves on: the band's first
  // lines when it is shown from its top.
  int first = cut;
  if (cut == 0) {
    first = band.height;
    for (const LineRecord& line : band.lines) first = std::min(first, line.y);
  }
  if (to > first) return to;
  // The first line is taller than the room: it is shown alone, cut off when drawn.
  int next = band.height;
  for (const LineRecord& line : band.lines)
    if (line.y > first) next = std::min(next, line.y);
  return next;
}

int TableLayout::CutToFit(const TableBand& band, int end, int room) {
  if (end <= room) return 0;
  int best = INT_MAX;
  int highestBelow = 0;
  for (const LineRecord& line : band.lines) {
    if (line.y >= end) continue;
    highestBelow = std::max(highestBelow, line.y);
    if (end - line.y <= room) best = std::min(best, line.y);
  }
  return best == INT_MAX ? highestBelow : best;
}

void TableLayout::Place(const TableBand& band, int from, int to, int column, int top,
                        std::vector<LineRecord>& lines, std::vector<TableRule>& rules) {
  const bool whole = from == 0 && to >= band.height && band.shifts.size() == band.lines.size();
  for (std::size_t k = 0; k < band.lines.size(); ++k) {
    const LineRecord& line = band.lines[k];
    if (line.y < from || line.y >= to) continue;
    LineRecord& placed = lines.emplace_back(line);
    placed.y = line.y - from + top + (whole ? band.shifts[k] : 0);
  }
  for (const TableRule& rule : band.rules) {
    const int y0 = std::max(rule.y, from);
    const int y1 = std::min(rule.y + rule.height, to);
    if (y1 <= y0) continue;
    TableRule& placed = rules.emplace_back(rule);
    placed.column = column;
    placed.y = y0 - from + top;
    placed.height = y1 - y0;
  }
}

int TableLayout::Flow(DrawContext& dc, FilePos& pos, FilePos& begin, const TableCell& cell,
                      int column, int top, int room, bool columnTop, std::vector<LineRecord>& lines,
                      std::vector<TableRule>& rules) {
  TableShape shape;
  TableBand band;
  if (!formatter_.Doc().TextFileFor(pos.body).GetTable(pos.body, cell.table, shape) ||
      !BandAt(dc, pos.body, pos.para, cell, band))
    return -1;
  const FilePos start = pos;
  const std::size_t firstLine = lines.size();
  const std::size_t firstRule = rules.size();
  int used = 0;
  // A column that begins inside the table past its head shows the head first.
  if (columnTop && band.firstRow > 0) {
    TableBand head;
    if (Head(dc, pos.body, band.table, head) && band.firstRow >= head.endRow) {
      Place(head, 0, head.height, column, top, lines, rules);
      used = head.height;
    }
  }
  bool placedBody = false;  // a band past the head
  const int first = CutAt(band, pos);
  begin = PositionAt(band, first);
  for (int cut = first;; cut = 0) {
    const bool head = band.endRow <= shape.headerRows;
    if (used + band.height - cut <= room) {
      Place(band, cut, band.height, column, top + used, lines, rules);
      used += band.height - cut;
      placedBody = placedBody || !head;
      pos = {band.endPara, 0, pos.body};
      if (band.last || !BandOfRow(dc, pos.body, band.table, band.endRow, band)) return used;
      continue;
    }
    if (columnTop && !placedBody) {
      // The band is taller than what is left of the column: it goes on in the next one.
      const int to = FitFrom(band, cut, room - used);
      Place(band, cut, to, column, top + used, lines, rules);
      pos = to >= band.height ? FilePos{band.endPara, 0, pos.body} : PositionAt(band, to);
      return room;
    }
    if (!placedBody) {
      // A head is not left alone at the bottom of a column: it goes on with its first row.
      lines.resize(firstLine);
      rules.resize(firstRule);
      pos = start;
      return -1;
    }
    return used;
  }
}

}  // namespace tovin
