#include "formats/markup/TableAssembler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/Paragraph.h"
#include "formats/markup/SmallXml.h"

namespace tovin {

namespace {

constexpr int kMaxBorder = 8;
constexpr int kMaxPadding = 32;
// Pixels between a cell's text and its frame when the book says none: its columns stand apart.
constexpr int kDefaultPadding = 4;
constexpr int kMaxSpacing = 32;
// Pixels between separate cells when the book says none.
constexpr int kDefaultSpacing = 2;

// A whole number at the start of an attribute's value, within limit; fallback when none.
long Number(const char* text, long fallback, long limit, const char** end = nullptr) {
  if (!text) return fallback;
  while (*text == ' ') ++text;
  long value = 0;
  const char* at = text;
  while (*at >= '0' && *at <= '9') {
    value = std::min(limit, value * 10 + (*at - '0'));
    ++at;
  }
  if (end) *end = at;
  return at == text ? fallback : value;
}

CellWidth WidthOf(const char* text) {
  const char* end = nullptr;
  const long value = Number(text, -1, 0xFFFF, &end);
  if (value <= 0) return {};
  while (*end == ' ') ++end;
  if (*end == '%') return {CellWidth::Percent, static_cast<std::uint16_t>(std::min(value, 100L))};
  if (std::strncmp(end, "em", 2) == 0)
    return {CellWidth::TenthsOfEm, static_cast<std::uint16_t>(std::min(value * 10, 0xFFFFL))};
  return {CellWidth::Pixels, static_cast<std::uint16_t>(value)};
}

int AlignOf(const char* text) {
  if (!text) return kInherit;
  const std::string_view value(text);
  if (value == "right") return kParaRight;
  if (value == "center" || value == "middle") return kParaCenter;
  if (value == "justify") return kParaJustify;
  if (value == "left") return 0;
  return kInherit;
}

constexpr std::uint8_t kVertical = kCellMiddle | kCellBottom;
// A cell whose book says no vertical alignment stands in the middle of its row, as in browsers.
constexpr std::uint8_t kUnsaid = kCellMiddle;
constexpr std::uint8_t kLines = kCellLineTop | kCellLineRight | kCellLineBottom | kCellLineLeft;

// The vertical alignment an attribute says; kInherit when it says none.
int VerticalOf(const char* text) {
  if (!text) return kInherit;
  const std::string_view value(text);
  if (value == "middle" || value == "center") return kCellMiddle;
  if (value == "bottom") return kCellBottom;
  if (value == "top" || value == "baseline") return 0;
  return kInherit;
}

// Pixels of a CSS length in 1/25 inch, at 96 pixels per inch.
int PixelsOfCss(int length) { return length * 96 / 25; }

// The vertical alignment and lines an element's CSS gives, over its attribute's alignment
// (kInherit when neither says one: then the enclosing element's holds).
struct Look {
  int vertical = kInherit;
  std::uint8_t lines = 0;
  CellLines drawn;  // how they look
};

// The sides in order of CellLines: top, right, bottom, left.
constexpr std::uint8_t kSideLines[] = {kCellLineTop, kCellLineRight, kCellLineBottom,
                                       kCellLineLeft};
// The width of a line whose book gives a style and no width: CSS's medium.
constexpr int kMediumLine = 3;

Look LookOf(const char** attributes, const CssStyle* css) {
  Look look;
  look.vertical = VerticalOf(FindAttribute(attributes, "valign"));
  if (!css) return look;
  static constexpr int kVerticals[] = {0, kCellMiddle, kCellBottom, kInherit};
  if (const int v = css->Get(CssProperty::CellAlign); v >= 0 && v <= 3)
    look.vertical = kVerticals[v];
  static constexpr CssProperty kStyles[] = {CssProperty::BorderTop, CssProperty::BorderRight,
                                            CssProperty::BorderBottom, CssProperty::BorderLeft};
  static constexpr CssProperty kWidths[] = {
      CssProperty::BorderTopWidth, CssProperty::BorderRightWidth, CssProperty::BorderBottomWidth,
      CssProperty::BorderLeftWidth};
  for (std::size_t k = 0; k < 4; ++k) {
    const int style = css->Get(kStyles[k]);
    const int width = css->Get(kWidths[k]);
    if (style <= 0 || style > 4 || width == 0) continue;
    look.lines |= kSideLines[k];
    look.drawn.width[k] =
        static_cast<std::uint8_t>(width == kInherit ? kMediumLine : std::clamp(width, 1, 255));
    look.drawn.style[k] = static_cast<LineStyle>(style - 1);
  }
  if (const int colour = css->Get(CssProperty::BorderColour); colour != kInherit)
    look.drawn.colour = static_cast<std::uint32_t>(colour);
  return look;
}

// Gives the sides that sides names of a cell whose lines are drawn the look of those of from,
// where the cell draws none yet (drawn, its flags, says where it does) or from's is as wide or
// wider, as collapsed borders meet. A cell has one colour: its own where it says one (own),
// else that of the first that gives one a side taken.
void Overlay(CellLines& into, std::uint8_t drawn, const CellLines& from, std::uint8_t sides,
             bool own = false) {
  for (std::size_t k = 0; k < 4; ++k) {
    if (!(sides & kSideLines[k])) continue;
    if ((drawn & kSideLines[k]) && from.width[k] < into.width[k]) continue;
    into.width[k] = from.width[k];
    into.style[k] = from.style[k];
    if ((from.colour & kLineColourSaid) && (own || !(into.colour & kLineColourSaid)))
      into.colour = from.colour;
  }
}

// The flags of an element of the given look inside one whose flags are outer: its lines are
// drawn besides the outer ones.
std::uint8_t Within(std::uint8_t outer, const Look& look) {
  const int vertical = look.vertical == kInherit ? (outer & kVertical) : look.vertical;
  return static_cast<std::uint8_t>(vertical | (outer & kLines) | look.lines);
}

// The padding a cell's CSS gives each side, over its table's cellpadding.
CellPadding PaddingOf(const CssStyle* css) {
  CellPadding padding = kPaddingOfTable;
  if (!css) return padding;
  static constexpr CssProperty kSides[] = {CssProperty::PaddingTop, CssProperty::PaddingRight,
                                           CssProperty::PaddingBottom, CssProperty::PaddingLeft};
  for (std::size_t k = 0; k < padding.size(); ++k)
    if (const int length = css->Get(kSides[k]); length != kInherit)
      padding[k] = static_cast<std::uint8_t>(std::clamp(PixelsOfCss(length), 0, kMaxPadding));
  return padding;
}

CellWidth CssWidth(const CssStyle* css, CellWidth fallback) {
  if (!css) return fallback;
  const int width = css->Get(CssProperty::Width);
  if (width == kInherit || width == 0) return fallback;
  if (width < 0) return {CellWidth::Percent, static_cast<std::uint16_t>(std::min(-width, 100))};
  return {CellWidth::Pixels, static_cast<std::uint16_t>(PixelsOfCss(width))};
}

}  // namespace

TablePart TablePartOf(std::string_view local) {
  if (local == "table") return TablePart::Table;
  if (local == "tr") return TablePart::Row;
  if (local == "td") return TablePart::Cell;
  if (local == "th") return TablePart::HeaderCell;
  if (local == "thead") return TablePart::Head;
  if (local == "tbody" || local == "tfoot") return TablePart::Group;
  return TablePart::None;
}

void TableAssembler::Start(TablePart part, const char** attributes, FormattingState& format,
                           const CssStyle* css) {
  if (part == TablePart::Table) {
    if (depth_++ > 0) return;
    firstRow_ = tables_.tableRows.Count();
    table_ = TableRecord{};
    table_.firstEntry = -1;
    table_.firstRow = firstRow_;
    table_.firstCell = tables_.tableCells.Count();
    const char* border = FindAttribute(attributes, "border");
    table_.border = static_cast<std::uint8_t>(Number(border, defaultBorder_, kMaxBorder));
    // A bare border attribute asks for a frame of one pixel.
    if (border && !*border) table_.border = 1;
    table_.padding = static_cast<std::uint8_t>(
        Number(FindAttribute(attributes, "cellpadding"), kDefaultPadding, kMaxPadding));
    table_.width = CssWidth(css, WidthOf(FindAttribute(attributes, "width")));
    SetSpacing(attributes, css);
    table_.leftIndent = static_cast<std::uint16_t>(std::clamp(format.leftIndent, 0, 500));
    table_.rightIndent = static_cast<std::uint16_t>(std::clamp(format.rightIndent, 0, 500));
    const Look frame = LookOf(attributes, css);
    frame_ = frame.lines;
    frameLines_ = frame.drawn;
    rowOpen_ = inHead_ = bodySeen_ = false;
    groupFlags_ = kUnsaid;
    groupTop_ = groupBottom_ = 0;
    groupFirstRow_ = false;
    bandEnd_ = -1;
    reached_.fill(0);
    return;
  }
  if (depth_ != 1) return;
  const Look look = LookOf(attributes, css);
  switch (part) {
    case TablePart::Head:
    case TablePart::Group:
      EndGroup();
      inHead_ = part == TablePart::Head;
      groupFlags_ = Within(kUnsaid, {look.vertical, 0});
      groupTop_ = look.lines & kCellLineTop;
      groupBottom_ = look.lines & kCellLineBottom;
      groupLines_ = look.drawn;
      groupFirstRow_ = true;
      break;
    case TablePart::Row:
      CloseRow();
      OpenRow();
      rowAlign_ = AlignOf(FindAttribute(attributes, "align"));
      Overlay(rowLines_, rowFlags_, look.drawn, look.lines & kCellLineTop);
      rowFlags_ = Within(rowFlags_,
                         {look.vertical, static_cast<std::uint8_t>(look.lines & kCellLineTop), {}});
      rowBottom_ = look.lines & kCellLineBottom;
      rowBottomLines_ = look.drawn;
      break;
    case TablePart::Cell:
    case TablePart::HeaderCell:
      StartCell(attributes, part == TablePart::HeaderCell, format, css);
      break;
    default:
      break;
  }
}

void TableAssembler::End(TablePart part) {
  if (depth_ <= 0) return;
  if (part == TablePart::Table) {
    if (--depth_ > 0) return;
    EndGroup();
    Sync();
    const int rows = tables_.tableRows.Count() - firstRow_;
    const int cells = tables_.tableCells.Count() - table_.firstCell;
    if (table_.firstEntry < 0 || rows <= 0 || cells <= 0) {
      tables_.tableRows.Truncate(firstRow_);
      tables_.tableCells.Truncate(table_.firstCell);
      return;
    }
    table_.rowCount = rows;
    table_.entryCount = cells;
    table_.headerRows = static_cast<std::uint16_t>(std::min<int>(table_.headerRows, rows));
    // The lines the table's CSS draws around it are those of its outer cells.
    const int columns = table_.columns;
    Mark(table_.firstCell, frame_ & kCellLineTop, frameLines_,
         [](const TableCellRecord& c) { return c.row == 0; });
    Mark(table_.firstCell, frame_ & kCellLineLeft, frameLines_,
         [](const TableCellRecord& c) { return c.column == 0; });
    Mark(table_.firstCell, frame_ & kCellLineRight, frameLines_,
         [&](const TableCellRecord& c) { return c.column + c.columnSpan >= columns; });
    Mark(table_.firstCell, frame_ & kCellLineBottom, frameLines_,
         [&](const TableCellRecord& c) { return c.row + c.rowSpan >= rows; });
    tables_.tables.Append(table_);
    return;
  }
  if (depth_ != 1) return;
  if (part == TablePart::Row) CloseRow();
  if (part == TablePart::Head || part == TablePart::Group) EndGroup();
  if (part == TablePart::Cell || part == TablePart::HeaderCell) Sync();
}

void TableAssembler::SetSpacing(const char** attributes, const CssStyle* css) {
  // A cellspacing of more than none asks for cells apart, as CSS's separate borders do; the
  // spacing CSS gives wins, else that of browsers' own style sheet.
  const long cellspacing = Number(FindAttribute(attributes, "cellspacing"), 0, kMaxSpacing);
  const int collapse = css ? css->Get(CssProperty::BorderCollapse) : kInherit;
  table_.separate = collapse == 1 || (collapse == kInherit && cellspacing > 0);
  if (!table_.separate) return;
  auto spacing = [&](CssProperty property) {
    const int said = css ? css->Get(property) : kInherit;
    if (said != kInherit) return static_cast<std::uint8_t>(std::clamp(said, 0, kMaxSpacing));
    return static_cast<std::uint8_t>(cellspacing > 0 ? cellspacing : kDefaultSpacing);
  };
  table_.spacingAcross = spacing(CssProperty::SpacingAcross);
  table_.spacingDown = spacing(CssProperty::SpacingDown);
}

template <typename Test>
void TableAssembler::Mark(int first, std::uint8_t flags, const CellLines& lines, Test test) {
  if (flags == 0) return;
  for (int k = std::max(first, table_.firstCell); k < tables_.tableCells.Count(); ++k)
    if (TableCellRecord& cell = tables_.tableCells[k]; test(cell)) {
      Overlay(cell.lines, cell.flags, lines, flags);
      cell.flags |= flags;
    }
}

void TableAssembler::Sync() {
  if (table_.firstEntry < 0) return;
  // A paragraph taken back since (a note found inside the table) takes its cell along.
  const int made = tables_.paragraphs.Count() - table_.firstEntry;
  const int kept = tables_.tableCells.Count() - table_.firstCell;
  if (made < kept) tables_.tableCells.Truncate(table_.firstCell + std::max(made, 0));
  for (int k = std::max(kept, 0); k < made; ++k) tables_.tableCells.Append(place_);
}

void TableAssembler::OpenRow() {
  Sync();
  if (table_.firstEntry < 0) table_.firstEntry = tables_.paragraphs.Count();
  const int row = tables_.tableRows.Count() - firstRow_;
  // A row no cell above reaches into begins a band of its own.
  if (row > bandEnd_) bandStart_ = bandEnd_ = row;
  tables_.tableRows.Append({tables_.paragraphs.Count(), bandStart_});
  rowOpen_ = true;
  rowAllHeader_ = true;
  rowCells_ = 0;
  rowFirstCell_ = tables_.tableCells.Count();
  rowAlign_ = kInherit;
  rowFlags_ = groupFlags_;
  rowBottom_ = 0;
  rowLines_ = {};
  if (groupFirstRow_) {
    Overlay(rowLines_, rowFlags_, groupLines_, groupTop_);
    rowFlags_ |= groupTop_;
  }
  groupFirstRow_ = false;
  cursor_ = 0;
  place_ = TableCellRecord{row, 0, 1, 1, rowFlags_, {}, kPaddingOfTable, rowLines_};
}

void TableAssembler::CloseRow() {
  if (!rowOpen_) return;
  Sync();
  rowOpen_ = false;
  if (tables_.tableRows.Count() <= firstRow_) return;  // taken back with its paragraphs
  const int row = RowIndex();
  if (tables_.tableRows[tables_.tableRows.Count() - 1].firstEntry == tables_.paragraphs.Count()) {
    // A row without text has no place to be shown at: it is not kept.
    tables_.tableRows.PopBack();
    return;
  }
  Mark(rowFirstCell_, rowBottom_, rowBottomLines_,
       [row](const TableCellRecord& c) { return c.row == row; });
  lastRowFirstCell_ = rowFirstCell_;
  if (!bodySeen_ && (inHead_ || (rowAllHeader_ && rowCells_ > 0)))
    table_.headerRows = static_cast<std::uint16_t>(row + 1);
  else
    bodySeen_ = true;
}

void TableAssembler::EndGroup() {
  CloseRow();
  // The line below a group is below its last row's cells.
  if (groupBottom_ && tables_.tableRows.Count() > firstRow_) {
    const int last = RowIndex();
    Mark(lastRowFirstCell_, groupBottom_, groupLines_,
         [last](const TableCellRecord& c) { return c.row == last; });
  }
  inHead_ = false;
  groupFlags_ = kUnsaid;
  groupTop_ = groupBottom_ = 0;
  groupFirstRow_ = false;
  // The cells of a group span no rows of the next one.
  bandEnd_ = -1;
  reached_.fill(0);
}

void TableAssembler::StartCell(const char** attributes, bool header, FormattingState& format,
                               const CssStyle* css) {
  if (!rowOpen_ || RowIndex() < 0) OpenRow();
  Sync();
  const int row = RowIndex();
  int column = cursor_;
  while (column < kMaxTableColumns && reached_[static_cast<std::size_t>(column)] > row) ++column;
  column = std::min(column, kMaxTableColumns - 1);
  const int span =
      static_cast<int>(std::clamp(Number(FindAttribute(attributes, "colspan"), 1, kMaxTableColumns),
                                  1L, static_cast<long>(kMaxTableColumns - column)));
  const int rows =
      static_cast<int>(std::clamp(Number(FindAttribute(attributes, "rowspan"), 1, kMaxBandRows), 1L,
                                  static_cast<long>(kMaxBandRows - (row - bandStart_))));
  for (int k = column; k < column + span; ++k)
    reached_[static_cast<std::size_t>(k)] =
        std::max(reached_[static_cast<std::size_t>(k)], row + rows);
  bandEnd_ = std::max(bandEnd_, row + rows - 1);
  cursor_ = column + span;
  table_.columns = static_cast<std::uint16_t>(std::max<int>(table_.columns, column + span));
  rowAllHeader_ = rowAllHeader_ && header;
  ++rowCells_;
  const Look look = LookOf(attributes, css);
  std::uint8_t flags = Within(rowFlags_, look);
  if (header) flags |= kCellHeader;
  CellLines lines = rowLines_;
  Overlay(lines, rowFlags_, look.drawn, look.lines, true);
  place_ = TableCellRecord{row,
                           static_cast<std::uint16_t>(column),
                           static_cast<std::uint16_t>(span),
                           static_cast<std::uint16_t>(rows),
                           flags,
                           CssWidth(css, WidthOf(FindAttribute(attributes, "width"))),
                           PaddingOf(css),
                           lines};
  int align = AlignOf(FindAttribute(attributes, "align"));
  if (align == kInherit) align = rowAlign_;
  if (align != kInherit)
    format.flags = static_cast<std::uint8_t>((format.flags & ~kParaAlignMask) | align);
}

}  // namespace tovin
