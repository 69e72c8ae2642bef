#include "layout/TextFormatter.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/Document.h"
#include "core/TextFile.h"
#include "layout/DrawContext.h"

namespace tovin {
namespace {

// Backwards, paragraphs are laid out whole, this many pixels at a time.
constexpr int kBackwardBudget = 32768;
// Characters of a long paragraph laid out first when paging back into its end.
constexpr int kBackwardWindow = 8192;
constexpr int kEndMarkerFlags = LineFirst | LineLast | LinePlain;

// Picture slices carry spaces as their text, so the LineImage test is needed to keep a slice that
// covers one character from passing as blank.
bool IsBlankLine(const LineRecord& line) {
  return !(line.flags & LineImage) && (line.text.empty() || line.text == u" ");
}

// The line takes space above its text, or gives back what it took.
void AddSpace(LineRecord& line, int space) {
  line.height += space;
  line.ascent += space;
  line.space += space;
}

}  // namespace

TextFormatter::TextFormatter(Document& document, bool justify, bool hyphenate)
    : document_(&document), justify_(justify), hyphenate_(hyphenate), lineCounts_(1, 0) {}

void TextFormatter::SetGeometry(int columnWidth, int margin, int columnHeight, int columnCount,
                                int orientation) {
  columnWidth_ = columnWidth;
  margin_ = margin;
  textWidth_ = std::max(1, columnWidth - 2 * margin);
  columnHeight_ = std::max(1, columnHeight);
  columnCount_ = std::max(1, columnCount);
  orientation_ = orientation;
  tables_.Forget();
  trail_.Clear();
}

TextFile& TextFormatter::FileFor(int body) { return document_->TextFileFor(body); }

Paragraph TextFormatter::ReadParagraph(int body, int para) {
  return paragraphs_.Get(*document_, body, para, false, patterns_);
}

Paragraph TextFormatter::ForLayout(int body, int para) {
  return paragraphs_.Get(*document_, body, para, hyphenate_, patterns_);
}

int TextFormatter::ParagraphCount(int body) { return FileFor(body).ParagraphCount(body); }

int TextFormatter::SkipEmpty(int body, int para) {
  // Paragraphs without characters all start where the next one with characters does, so a run
  // of them, however long, is stepped over at once.
  TextFile& file = FileFor(body);
  if (file.ParagraphLength(body, para) != 0) return para + 1;
  // Taking at least para + 1 makes sure the caller moves on, whatever paragraph the lookup gives,
  // for instance when the empty run reaches the end of the body.
  return std::max(para + 1, file.ParagraphAt(body, file.ParagraphStart(body, para)));
}

// A position at or past the end of its paragraph becomes the start of the next one. For an empty
// paragraph even offset 0 is its end, so {4, 0} turns into {5, 0}; FormatForward relies on this to
// step past an empty line it has just placed.
FilePos TextFormatter::NormalisedForward(FilePos pos) {
  pos.para = std::max(pos.para, 0);
  pos.offset = std::max(pos.offset, 0);
  if (pos.para < ParagraphCount(pos.body) &&
      pos.offset >= document_->ParagraphLength(pos.body, pos.para)) {
    pos = {pos.para + 1, 0, pos.body};
  }
  return pos;
}

// The mirror of NormalisedForward: the start of a paragraph becomes the end of the one before, so
// {5, 0} turns into {4, length of 4}. Only one paragraph is stepped over, and the result {0, 0} is
// what callers take as the beginning of the body.
FilePos TextFormatter::NormalisedBackward(FilePos pos) {
  int count = ParagraphCount(pos.body);
  if (count <= 0) return {0, 0, pos.body};
  pos.para = std::max(pos.para, 0);
  pos.offset = std::max(pos.offset, 0);
  if (pos.para >= count) {
    pos.para = count - 1;
    pos.offset = document_->ParagraphLength(pos.body, pos.para);
  } else if (pos.offset == 0 && pos.para > 0) {
    --pos.para;
    pos.offset = document_->ParagraphLength(pos.body, pos.para);
  } else {
    pos.offset = std::min(pos.offset, document_->ParagraphLength(pos.body, pos.para));
  }
  return pos;
}

int TextFormatter::PageLineCount() const {
  int count = 0;
  for (int c : lineCounts_) count += c;
  return count;
}

// lineCounts_, pageStart_ and pageEnd_ must already be set, as the highlight reads the first two
// and the marker the third. The marker follows the last line but is not in lineCounts_, so column
// queries and highlighting pass it by.
void TextFormatter::FinishPage() {
  ApplyHighlight();
  LineRecord marker;
  marker.flags = kEndMarkerFlags;
  marker.height = 1;
  marker.position = pageEnd_;
  lines_.push_back(std::move(marker));
}

bool TextFormatter::FormatForward(DrawContext& dc, FilePos start) {
  FilePos pos = NormalisedForward(start);
  const int count = ParagraphCount(pos.body);
  if (pos.para >= count) return false;
  lines_.clear();
  rules_.clear();
  lineCounts_.assign(columnCount_, 0);
  pageStart_ = pos;
  unsigned placed = 0;  // what the page holds, as the flow sees it
  for (int column = 0; column < columnCount_; ++column) {
    const std::size_t first = lines_.size();
    int used = 0;
    ParagraphFlow::Kind above = ParagraphFlow::Kind::None;
    while (used < columnHeight_ && pos.para < count) {
      Paragraph paragraph = paragraphs_.Get(*document_, pos.body, pos.para, hyphenate_, patterns_);
      if (paragraph.cell.InTable()) {
        TableShape shape;
        const bool described = FileFor(pos.body).GetTable(pos.body, paragraph.cell.table, shape);
        // The paragraph that begins a table speaks for it in the flow.
        const bool starts = described && pos.para == shape.firstParagraph && pos.offset == 0;
        if (placed & flow_.TableSensitivity(paragraph, starts)) break;
        const int space = used > 0 && starts ? SpaceBefore(dc, above, paragraph) : 0;
        if (space > 0 && columnHeight_ - used - space < 1) break;
        FilePos begin;
        const int height = tables_.Flow(dc, pos, begin, paragraph.cell, column, used + space,
                                        columnHeight_ - used - space, used == 0, lines_, rules_);
        if (height >= 0 || used > 0) {
          if (height < 0) break;
          // A page that begins inside a table begins where the part of its band shown does.
          if (column == 0 && used == 0 && !(pageStart_ < begin)) pageStart_ = begin;
          placed |= flow_.TableContribution(paragraph, starts);
          used += height + space;
          above = ParagraphFlow::Kind::Text;
          // A table that goes on fills the column.
          if (described && pos.para < shape.firstParagraph + shape.paragraphCount) break;
          continue;
        }
        // A table its book describes wrongly is read as paragraphs.
      }
      const ParagraphFlow::Kind kind = ParagraphFlow::KindOf(paragraph);
      if (kind == ParagraphFlow::Kind::Blank && used == 0) {
        pos = {SkipEmpty(pos.body, pos.para), 0, pos.body};
        continue;
      }
      // A paragraph that begins a page after what the page holds starts the next one, and every
      // further column ends here as well.
      if (placed & flow_.Sensitivity(paragraph)) break;
      placed |= flow_.Contribution(paragraph);
      // The space between paragraphs is none at the top of a column.
      const int space = used > 0 && pos.offset == 0 ? SpaceBefore(dc, above, paragraph) : 0;
      if (space > 0 && columnHeight_ - used - space < 1) break;
      const std::size_t firstLine = lines_.size();
      int height = LayoutRange(dc, paragraph, pos, lines_, columnHeight_ - used - space,
                               paragraph.Length(), used == 0);
      if (lines_.size() > firstLine && space > 0) AddSpace(lines_[firstLine], space);
      StackLines(firstLine, used);
      if (height < 0) break;
      used += height + space;
      above = kind;
      pos = NormalisedForward(pos);
    }
    KeepWithNext(first, placed, pos);
    lineCounts_[column] = static_cast<int>(lines_.size() - first);
  }
  pageEnd_ = pos;
  FinishPage();
  return true;
}

FilePos TextFormatter::NextStart() {
  FilePos pos = NormalisedForward(pageEnd_);
  if (pos.offset > 0 && pos.para < ParagraphCount(pos.body) &&
      (pageStart_.para != pos.para || pageStart_.body != pos.body)) {
    Paragraph paragraph = paragraphs_.Get(*document_, pos.body, pos.para, hyphenate_, patterns_);
    if (paragraph.flags & kParaPicture) pos.offset = 0;
  }
  return pos;
}

bool TextFormatter::NextPage(DrawContext& dc) {
  const FilePos start = pageStart_;
  const FilePos end = NextStart();
  if (!FormatForward(dc, end)) return false;
  Trail().Record({start, end, pageStart_});
  return true;
}

bool TextFormatter::Reformat(DrawContext& dc) { return FormatForward(dc, pageStart_); }

void TextFormatter::LayoutTail(DrawContext& dc, Paragraph& paragraph, FilePos position, int limit,
                               std::vector<LineRecord>& lines) {
  // The end of a long paragraph is laid out from a word not far before it, further back only
  // while its lines do not fill a column, so a page back costs about a page and not the
  // paragraph before it.
  const std::u16string_view text = paragraph.Text();
  for (long long window = kBackwardWindow;; window *= 4) {
    FilePos from = position;
    if (limit - position.offset > window) {
      // From a word that begins in the window's first half; a run with no break there is cut
      // where the window begins, as lines cut it anyway.
      const std::size_t cut = static_cast<std::size_t>(limit - window);
      std::size_t start = cut;
      while (start < cut + window / 2 && text[start - 1] != u' ') ++start;
      from.offset = static_cast<int>(text[start - 1] == u' ' ? start : cut);
    }
    lines.clear();
    LayoutTailFrom(dc, paragraph, from, limit, lines);
    if (from.offset == position.offset || TotalHeight(lines) >= columnHeight_) return;
  }
}

void TextFormatter::LayoutTailFrom(DrawContext& dc, Paragraph& paragraph, FilePos position,
                                   int limit, std::vector<LineRecord>& lines) {
  do {
    const int before = position.offset;
    LayoutRange(dc, paragraph, position, lines, kBackwardBudget, limit, true);
    // Only the bottom of a very long paragraph can reach the page: keep the lines that fill a
    // column and the one above them.
    std::size_t drop = 0;
    int below = TotalHeight(lines, 1);
    while (drop + 1 < lines.size() && below > columnHeight_) {
      ++drop;
      below -= lines[drop].height;
    }
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(drop));
    if (position.offset <= before) break;
  } while (position.offset < limit);
}

int TextFormatter::SpaceBefore(DrawContext& dc, ParagraphFlow::Kind above,
                               const Paragraph& paragraph) {
  if (above == ParagraphFlow::Kind::None) return 0;
  const int given = ParagraphFlow::GivenSpace(paragraph, dc.DpiX());
  const int halves = ParagraphFlow::HalfLinesBetween(above, paragraph);
  if (halves == 0) return given;
  dc.SelectStyledFont(0, 0, true);
  return std::max(given, halves * Spaced(dc.FontMetrics().height) / 2);
}

std::vector<TextFormatter::Piece> TextFormatter::CollectBackward(DrawContext& dc, FilePos end,
                                                                 std::optional<FilePos>* pageTop) {
  std::vector<Piece> pieces;  // bottom up
  const int count = ParagraphCount(end.body);
  int para = std::min(end.para, count - 1);
  // Characters of para before end; -1 for the whole paragraph.
  int limit = end.para >= count ? -1 : std::max(end.offset, 0);
  int height = 0;
  int headTable = -1;
  int headHeight = 0;
  // The paragraph that begins what was collected last (a paragraph, or the table it begins)
  // when that begins in the column, and what above it all would begin a page at one collected.
  std::optional<Paragraph> below;
  unsigned sensitive = 0;
  for (; para >= 0 && height < columnHeight_; --para, limit = -1) {
    Paragraph paragraph = paragraphs_.Get(*document_, end.body, para, hyphenate_, patterns_);
    Piece piece;
    const bool inBand =
        paragraph.cell.InTable() && tables_.BandAt(dc, end.body, para, paragraph.cell, piece.band);
    // A table is text to the flow, its first paragraph speaking for it where it begins.
    const bool tableStart = inBand && piece.band.firstRow == 0;
    Paragraph first =
        tableStart && piece.band.firstPara != para
            ? paragraphs_.Get(*document_, end.body, piece.band.firstPara, hyphenate_, patterns_)
            : paragraph;
    if (!pieces.empty()) {
      const unsigned contribution =
          inBand ? flow_.TableContribution(first, tableStart) : flow_.Contribution(paragraph);
      if (pageTop && (contribution & sensitive)) {
        // Forward layout ends a page after this: the page begins with what was collected.
        *pageTop = pieces.back().Start();
        break;
      }
      if (below) {
        const int space = SpaceBefore(
            dc, inBand ? ParagraphFlow::Kind::Text : ParagraphFlow::KindOf(paragraph), *below);
        Piece& lower = pieces.back();
        if (lower.IsBand()) {
          lower.space += space;
        } else {
          AddSpace(lower.line, space);
        }
        height += space;
        if (height >= columnHeight_) break;
      }
    }
    if (inBand) {
      TableBand& band = piece.band;
      piece.to = limit < 0 ? band.height : TableLayout::CutAt(band, {para, limit, end.body});
      if (band.table != headTable) {
        TableBand head;
        headTable = band.table;
        headHeight = tables_.Head(dc, end.body, band.table, head) ? head.height : 0;
        if (headHeight > 0 && band.firstRow < head.endRow) headHeight = 0;
      }
      piece.head = band.firstRow > 0 && headHeight > 0 ? headHeight : 0;
      para = band.firstPara;
      if (piece.to <= 0) continue;
      height += piece.to;
      pieces.push_back(std::move(piece));
      sensitive |= flow_.TableSensitivity(first, tableStart);
      below.reset();
      if (tableStart) below = std::move(first);
      continue;
    }
    if (limit == 0) continue;
    const int length = limit < 0 ? paragraph.Length() : std::min(limit, paragraph.Length());
    std::vector<LineRecord> lines;
    LayoutTail(dc, paragraph, {para, 0, end.body}, length, lines);
    if (lines.empty()) continue;
    height += TotalHeight(lines);
    const bool begins = (lines.front().flags & LineFirst) != 0;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      Piece& line = pieces.emplace_back();
      line.line = std::move(*it);
      line.keeps = ParagraphFlow::KeepsWithNext(paragraph);
    }
    sensitive |= flow_.Sensitivity(paragraph);
    below.reset();
    if (begins) below = std::move(paragraph);
  }
  std::reverse(pieces.begin(), pieces.end());
  return pieces;
}

void TextFormatter::StackColumn(DrawContext& dc, std::vector<Piece>& pieces, int column) {
  int y = 0;
  if (!pieces.empty() && pieces.front().head > 0) {
    const TableBand& band = pieces.front().band;
    TableBand head;
    if (tables_.Head(dc, band.body, band.table, head)) {
      TableLayout::Place(head, 0, head.height, column, 0, lines_, rules_);
      y = head.height;
    }
  }
  for (Piece& piece : pieces) {
    if (piece.IsBand()) {
      TableLayout::Place(piece.band, piece.from, piece.to, column, y + piece.space, lines_, rules_);
    } else {
      piece.line.y = y;
      lines_.push_back(std::move(piece.line));
    }
    y += piece.Height();
  }
}

void TextFormatter::StackLines(std::size_t first, int top) {
  for (std::size_t k = first; k < lines_.size(); ++k) {
    lines_[k].y = top;
    top += lines_[k].height;
  }
}

bool TextFormatter::FormatBackward(DrawContext& dc, FilePos end, FilePos keep) {
  const FilePos pageEnd = NormalisedBackward(end);
  if (pageEnd.para == 0 && pageEnd.offset == 0) return false;
  const bool keeping = keep != FilePos{};
  if (!keeping && ForwardPageBefore(dc, end)) return true;
  std::vector<std::vector<Piece>> columns(columnCount_);
  // What follows the column: a place inside a table's band is kept as it is, as it names the
  // height the band goes on from.
  FilePos columnEnd = end.para >= ParagraphCount(end.body)
                          ? pageEnd
                          : FilePos{std::max(end.para, 0), std::max(end.offset, 0), end.body};
  int firstColumn = 0;
  for (int column = columnCount_ - 1; column >= 0; --column) {
    if (column + 1 < columnCount_) columnEnd = columns[column + 1].front().Start();
    // A page never holds text from before a place where forward layout begins one: the page
    // begins there, all that was collected fitting. Stepping back by a line goes on past it, as
    // the page must begin before keep.
    std::optional<FilePos> pageTop;
    std::vector<Piece> pieces = CollectBackward(dc, columnEnd, keeping ? nullptr : &pageTop);
    std::size_t top = pieces.size();
    int sum = 0;
    while (top > 0 && sum + pieces[top - 1].Height() + pieces[top - 1].head <= columnHeight_)
      sum += pieces[--top].Height();
    if (pageTop) {
      top = 0;
    } else if (top == pieces.size() && top > 0) {
      // Not even the last piece fits: a line stands alone at the top of the column, cut off
      // when painted, and a band shows as much of its end as fits, so that paging back never
      // stalls.
      top = pieces.size() - 1;
      Piece& last = pieces[top];
      if (last.IsBand())
        last.from = TableLayout::CutToFit(last.band, last.to, columnHeight_ - last.head);
    } else if (!keeping) {
      top = KeptCut(pieces, top);
    }
    if (column == 0 && keeping && top < pieces.size() && !(pieces[top].Start() < keep)) {
      // The page would not begin before keep: it begins one line earlier and is laid out
      // forwards from there. A blank line is passed over, as a page that began with it would
      // leave it out and begin no earlier.
      std::size_t earlier = top;
      while (earlier > 0 &&
             (!(pieces[earlier - 1].Start() < keep) ||
              (!pieces[earlier - 1].IsBand() && IsBlankLine(pieces[earlier - 1].line))))
        --earlier;
      if (earlier > 0) return FormatForward(dc, pieces[earlier - 1].Start());
      const FilePos above = NormalisedBackward(pieces[0].Start());
      if (above.para > 0 || above.offset > 0) {
        std::vector<Piece> before = CollectBackward(dc, pieces[0].Start());
        if (!before.empty()) return FormatForward(dc, before.back().Start());
      }
    }
    pieces.erase(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(top));
    if (pieces.empty()) return FormatForward(dc, {0, 0, pageEnd.body});
    // The space above what stands at the column's top is dropped.
    Piece& front = pieces.front();
    if (front.IsBand()) {
      front.space = 0;
    } else {
      AddSpace(front.line, -front.line.space);
    }
    const FilePos first = front.Start();
    columns[column] = std::move(pieces);
    if (first.para == 0 && first.offset == 0) return FormatForward(dc, {0, 0, pageEnd.body});
    if (pageTop) {
      firstColumn = column;
      break;
    }
  }
  // A page that begins at a break begins in the first column; the columns it leaves are empty.
  std::rotate(columns.begin(), columns.begin() + firstColumn, columns.end());
  lines_.clear();
  rules_.clear();
  lineCounts_.assign(columnCount_, 0);
  pageStart_ = columns[0].front().Start();
  for (int column = 0; column < columnCount_; ++column) {
    const std::size_t first = lines_.size();
    StackColumn(dc, columns[column], column);
    lineCounts_[column] = static_cast<int>(lines_.size() - first);
  }
  pageEnd_ = pageEnd;
  FinishPage();
  return true;
}

FilePos TextFormatter::NextLineStart() const {
  const auto lines = ColumnLines(0);
  int top = INT_MAX;
  for (const LineRecord& line : lines)
    if (!(line.position < pageStart_)) top = std::min(top, line.y);
  int next = INT_MAX;
  for (const LineRecord& line : lines)
    if (!(line.position < pageStart_) && line.y > top) next = std::min(next, line.y);
  for (const LineRecord& line : lines)
    if (line.y == next && !(line.position < pageStart_)) return line.position;
  // One height only: the page begins with the next column, or after the page.
  const auto after =
      static_cast<std::size_t>(std::max(lineCounts_.empty() ? 0 : lineCounts_[0], 1));
  return lines_[std::min(after, lines_.size() - 1)].position;
}

// Returns false when the position is already on the page. Otherwise layout begins at the start of
// its paragraph and goes on page by page until the position is covered or a page begins in another
// paragraph.
bool TextFormatter::ShowPosition(DrawContext& dc, FilePos pos) {
  if (pageStart_ <= pos && pos < pageEnd_) return false;
  if (!FormatForward(dc, {pos.para, 0, pos.body})) return true;
  while (pageStart_.para == pos.para && pageStart_.body == pos.body && !(pos < pageEnd_)) {
    if (!FormatForward(dc, pageEnd_)) break;
  }
  return true;
}

bool TextFormatter::SetHighlight(FilePos start, int length) {
  length = std::max(length, 0);
  if ((length == 0 && highlightLength_ == 0) ||
      (start == highlightStart_ && length == highlightLength_)) {
    return false;
  }
  const int count = PageLineCount();
  for (int i = 0; i < count; ++i) {
    LineRecord& line = lines_[i];
    for (Attr& a : line.attrs) a &= static_cast<Attr>(~kAttrHighlight);
    MarkPlain(line);
  }
  highlightStart_ = start;
  highlightLength_ = length;
  ApplyHighlight();
  return true;
}

void TextFormatter::ApplyHighlight() {
  if (highlightLength_ <= 0 || highlightStart_.body != pageStart_.body) return;
  const int body = highlightStart_.body;
  int para = highlightStart_.para;
  long long offset = highlightStart_.offset;
  long long remaining = highlightLength_;
  const int count = PageLineCount();
  for (int i = 0; i < count; ++i) {
    LineRecord& line = lines_[i];
    // The range runs on from the paragraphs before this line's into it.
    while (remaining > 0 && line.position.para > para) {
      long long rest = std::max(0LL, document_->ParagraphLength(body, para) - offset);
      if (remaining <= rest) break;
      remaining -= rest;
      ++para;
      offset = 0;
    }
    bool marked = false;
    if (remaining > 0 && line.position.para == para &&
        offset - line.position.offset < line.length) {
      // An appended hyphen stands for the character after the line's last one.
      for (std::size_t k = 0; k < line.text.size(); ++k) {
        long long at = line.position.offset + static_cast<long long>(k);
        if (at >= offset && at - offset < remaining) {
          line.attrs[k] |= kAttrHighlight;
          marked = true;
        }
      }
    }
    if (marked) {
      line.flags &= ~LinePlain;
    } else {
      MarkPlain(line);
    }
  }
}

bool TextFormatter::IsAtStart() {
  FilePos start = NormalisedBackward(pageStart_);
  return start.para == 0 && start.offset == 0;
}

bool TextFormatter::IsAtEnd() {
  FilePos end = NormalisedForward(pageEnd_);
  return end.para >= ParagraphCount(end.body);
}

// Only sets pageStart_; the lines change with the next layout, such as Reformat. Body -1 is
// accepted if the document has a secondary text, and other negative bodies become 0.
void TextFormatter::ClampStart(int para, int offset, int body) {
  if (body < 0 && (body != -1 || !document_->Secondary())) body = 0;
  if (body >= 0) {
    int bodies = FileFor(body).BodyCount();
    if (body >= bodies) body = std::max(bodies - 1, 0);
  }
  int count = ParagraphCount(body);
  para = std::max(para, 0);
  if (para >= count) para = std::max(count - 1, 0);
  int length = document_->ParagraphLength(body, para);
  offset = std::max(offset, 0);
  // The offset stops at the last character, 39 in a paragraph of 40, because NormalisedForward
  // would turn 40 into the start of the next paragraph.
  if (offset >= length) offset = std::max(length - 1, 0);
  pageStart_ = {para, offset, body};
}

// Positive when a lies after b. From offset 10 of a 50-character paragraph, across one of 20, to
// offset 5 of the next is 5 - 10 + 50 + 20 = 65. Both positions have to be in the same body, as
// the lengths between them are read from one.
int TextFormatter::CharDistance(FilePos a, FilePos b) {
  const bool after = b < a;
  FilePos from = after ? b : a;
  FilePos to = after ? a : b;
  auto clamped = [this](const FilePos& pos) {
    return std::clamp(pos.offset, 0, document_->ParagraphLength(pos.body, pos.para));
  };
  long long distance = clamped(to) - static_cast<long long>(clamped(from));
  for (int para = std::max(from.para, 0); para < to.para; ++para) {
    distance += document_->ParagraphLength(from.body, para);
  }
  distance = std::min<long long>(distance, INT_MAX);
  return static_cast<int>(after ? distance : -distance);
}

int TextFormatter::ColumnLineCount(int column) const {
  if (column < 0 || column >= static_cast<int>(lineCounts_.size())) return 0;
  return lineCounts_[column];
}

// The span points into lines_, so it is good only until the next layout replaces them.
std::span<const LineRecord> TextFormatter::ColumnLines(int column) const {
  if (column < 0 || column >= static_cast<int>(lineCounts_.size())) return {};
  std::size_t first = 0;
  for (int c = 0; c < column; ++c) first += lineCounts_[c];
  return std::span<const LineRecord>(lines_).subspan(first, lineCounts_[column]);
}

}  // namespace tovin
