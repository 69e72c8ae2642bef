/*
 * Ties points on the page to positions in the text and keeps the selected stretch. HitTest narrows
 * a point to a column, a line and then, in HitLine, a character. Selection::Set stores the
 * stretch, lets the formatter mark it and compares each line's highlight before and after to find
 * what to repaint. Selection::Text reads the document's paragraphs instead of the page's lines, so
 * it also gives the part that is off screen.
 */
#include "view/Selection.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/Attr.h"
#include "core/Document.h"
#include "core/TextFile.h"
#include "layout/LineOrder.h"
#include "layout/TextFormatter.h"

namespace tovin {

namespace {

// The position after a column's last line: the next column's first line, or the page's end.
FilePos PositionAfterColumn(const TextFormatter& formatter, int column) {
  const auto& lines = formatter.Lines();
  std::size_t index = 0;
  // Lines() holds the columns one after another. With columns of 30 and 28 lines, column 0 gives
  // index 30, the first line of column 1; column 1 gives 58, past the last line, hence the page's
  // end.
  for (int i = 0; i <= column; ++i) index += static_cast<std::size_t>(formatter.ColumnLineCount(i));
  return index < lines.size() ? lines[index].position : formatter.PageEnd();
}

HitResult HitLine(const LineRecord& line, int x) {
  const FilePos start = line.position;
  if (line.flags & LineImage) return {start, false};
  const int k = CharacterAtX(line, x);
  if (k >= 0 && k < line.length) return {{start.para, start.offset + k, start.body}, true};
  // Beside the text: where the line begins as it reads, or where it ends (also on its hyphen).
  const bool atStart = k < 0 && (x < 0) != ((line.flags & LineRightToLeft) != 0);
  // Text that reads left to right begins at its left, so x < 0 is the start. Right to left it is
  // the other way round: x < 0 lies past the line's end, and a miss on the other side is its
  // start.
  if (atStart) return {start, false};
  return {{start.para, start.offset + line.length, start.body}, false};
}

// The highlighted characters of a line, as first and end index (a line's highlight is one run).
std::pair<int, int> HighlightOf(const LineRecord& line) {
  int first = -1;
  int end = -1;
  for (std::size_t i = 0; i < line.attrs.size(); ++i)
    if (line.attrs[i] & kAttrHighlight) {
      // Marks on characters 3, 4 and 5 give {3, 6}; a line without any keeps {-1, -1}.
      if (first < 0) first = static_cast<int>(i);
      end = static_cast<int>(i) + 1;
    }
  return {first, end};
}

}  // namespace

HitResult HitTest(const TextFormatter& formatter, Point page) {
  const int columnWidth = std::max(formatter.ColumnWidth(), 1);
  // Tested before the division, which rounds towards zero: -5 / 600 is 0 and would pass for the
  // first column.
  if (page.x < 0) return {formatter.PageStart(), false};
  const int column = page.x / columnWidth;
  if (column >= formatter.ColumnCount()) return {formatter.PageEnd(), false};
  const auto lines = formatter.ColumnLines(column);
  if (lines.empty()) return {PositionAfterColumn(formatter, column), false};
  if (page.y < 0) return {lines.front().position, false};
  const int area = column * columnWidth + formatter.Margin();
  // The line at that height; of a table's lines, the one whose cell holds the point.
  const LineRecord* hit = nullptr;
  // Of the lines that begin at or above the point, the one reaching lowest; it serves only when no
  // line is at the point's height.
  const LineRecord* above = nullptr;
  for (const LineRecord& line : lines) {
    if (line.y <= page.y && (!above || line.y + line.height > above->y + above->height))
      above = &line;
    if (page.y < line.y || page.y >= line.y + line.height) continue;
    const bool inCell = !(line.flags & LineCell) || (page.x >= area + line.boxLeft &&
                                                     page.x < area + line.boxLeft + line.boxWidth);
    if (inCell) {
      hit = &line;
      break;
    }
    // At the height of a row but in none of its cells so far: the first such line stands in,
    // unless a later one's cell holds the point.
    if (!hit) hit = &line;
  }
  if (hit) return HitLine(*hit, page.x - area - hit->x);
  // Between a table's rows the point stands after the line above it.
  if (above && std::any_of(lines.begin(), lines.end(),
                           [&](const LineRecord& line) { return line.y > page.y; }))
    return HitLine(*above, INT_MAX);
  return {PositionAfterColumn(formatter, column), false};
}

std::vector<Rect> Selection::Set(TextFormatter& formatter, const FilePos& start, int length) {
  std::vector<Rect> changed;
  const bool same = start == start_ && length == length_;
  start_ = start;
  length_ = std::max(length, 0);
  if (same) return changed;
  const auto& lines = formatter.Lines();
  std::vector<std::pair<int, int>> before;
  before.reserve(lines.size());
  // Taken before SetHighlight, which changes the marks that the comparison below needs.
  for (const LineRecord& line : lines) before.push_back(HighlightOf(line));
  if (!formatter.SetHighlight(start_, length_)) return changed;
  const int columnWidth = formatter.ColumnWidth();
  std::size_t index = 0;
  for (int column = 0; column < formatter.ColumnCount(); ++column) {
    Rect band{column * columnWidth, 0, (column + 1) * columnWidth, 0};
    bool any = false;
    for (const LineRecord& line : formatter.ColumnLines(column)) {
      if (index < before.size() && HighlightOf(line) != before[index]) {
        band.top = any ? std::min(band.top, line.y) : line.y;
        band.bottom = any ? std::max(band.bottom, line.y + line.height) : line.y + line.height;
        any = true;
      }
      // Counts on across the columns, so that it stays in step with before, which follows the
      // order of Lines().
      ++index;
    }
    if (any) changed.push_back(band);
  }
  return changed;
}

std::optional<std::u16string> Selection::Text(Document& document,
                                              std::u16string_view paragraphBreak) const {
  if (length_ < 1) return std::nullopt;
  const int body = start_.body;
  const int count = document.TextFileFor(body).ParagraphCount(body);
  std::u16string text;
  text.reserve(static_cast<std::size_t>(length_));
  // Breaks are not counted. From offset 6 of a 10-character paragraph, a length of 7 takes 4
  // characters, a break, and 3 from the next paragraph.
  std::size_t remaining = static_cast<std::size_t>(length_);
  TableCell before;
  for (int para = start_.para; remaining > 0 && para >= 0 && para < count; ++para) {
    const Paragraph paragraph = document.GetParagraph(body, para);
    std::u16string_view piece = paragraph.Text();
    if (para == start_.para) {
      piece.remove_prefix(
          std::min(piece.size(), static_cast<std::size_t>(std::max(start_.offset, 0))));
    } else {
      text += CopyBreak(before, paragraph.cell, paragraphBreak);
    }
    before = paragraph.cell;
    piece = piece.substr(0, remaining);
    text += piece;
    remaining -= piece.size();
  }
  return text;
}

BookmarkProposal ProposeBookmark(const Selection& selection, Document& document,
                                 const FilePos& top) {
  if (selection.Length() > 0 && selection.Start().body == top.body)
    if (auto text = selection.Text(document)) return {selection.Start(), std::move(*text)};
  return {top, {}};
}

}  // namespace tovin
