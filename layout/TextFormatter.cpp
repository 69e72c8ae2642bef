#include "layout/TextFormatter.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include "core/Document.h"
#include "core/TextFile.h"
#include "layout/DrawContext.h"
#include "layout/Hyphenation.h"
#include "layout/PatternHyphenator.h"
#include "layout/RunLook.h"

namespace tovin {
namespace {

// Lines narrower than this are not made by indents.
constexpr int kMinLineWidth = 50;
// Backwards, paragraphs are laid out whole, this many pixels at a time.
constexpr int kBackwardBudget = 32768;
// Characters of a long paragraph laid out first when paging back into its end.
constexpr int kBackwardWindow = 8192;
// Characters whose attribute bits 0-9 and looks are equal are measured as one run.
constexpr Attr kRunBits = 0x03FF | kAttrLookBits;
constexpr Attr kLineAttrMask = static_cast<Attr>(~kAttrHyphenBefore);
constexpr int kEndMarkerFlags = LineFirst | LineLast | LinePlain;
// Characters measured per call beyond the width in pixels: a line never holds more characters
// than pixels unless some are zero-width, and those are measured on in further calls.
constexpr int kMeasureSlack = 16;

bool IsBlankLine(const LineRecord& line) {
  return !(line.flags & LineImage) && (line.text.empty() || line.text == u" ");
}

bool IsDash(char16_t c) { return c == u'-' || c == 0x2013 || c == 0x2014; }

bool AllZero(const std::vector<Attr>& attrs) {
  return std::all_of(attrs.begin(), attrs.end(), [](Attr a) { return a == 0; });
}

void SetPlainFlag(LineRecord& line) {
  if (AllZero(line.attrs)) {
    line.flags |= LinePlain;
  } else {
    line.flags &= ~LinePlain;
  }
}

// The line takes space above its text, or gives back what it took.
void AddSpace(LineRecord& line, int space) {
  line.height += space;
  line.ascent += space;
  line.space += space;
}

int SumHeights(const std::vector<LineRecord>& lines, std::size_t from = 0) {
  int sum = 0;
  for (std::size_t i = from; i < lines.size(); ++i) sum += lines[i].height;
  return sum;
}

// Runs the body at the end of the scope; the text block borrows the formatter's width and
// justification this way.
template <typename F>
class ScopeExit {
 public:
  explicit ScopeExit(F body) : body_(std::move(body)) {}
  ~ScopeExit() { body_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F body_;
};

// Headings and preformatted text are laid out as written: never stretched nor hyphenated.
bool AsWritten(const Paragraph& paragraph) {
  return (paragraph.flags & (kParaHeading | kParaLeft)) != 0;
}

// Whether the word around at is a web or mail address, which no hyphen may cut. Only so much of
// a word is looked at, so that a run without spaces costs no more than its neighbourhood.
bool InAddress(std::u16string_view text, std::size_t at) {
  constexpr std::size_t kReach = 256;
  std::size_t start = at > kReach ? at - kReach : 0;
  for (std::size_t k = at; k > start; --k)
    if (text[k - 1] == u' ') {
      start = k;
      break;
    }
  const std::size_t limit = std::min(text.size(), at + kReach);
  std::size_t end = at;
  while (end < limit && text[end] != u' ') ++end;
  const std::u16string_view word = text.substr(start, end - start);
  if (word.find(u"://") != std::u16string_view::npos || word.starts_with(u"www.")) return true;
  const std::size_t mail = word.find(u'@');
  return mail != std::u16string_view::npos && mail > 0 &&
         word.find(u'.', mail) != std::u16string_view::npos;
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
  return std::max(para + 1, file.ParagraphAt(body, file.ParagraphStart(body, para)));
}

FilePos TextFormatter::NormalisedForward(FilePos pos) {
  pos.para = std::max(pos.para, 0);
  pos.offset = std::max(pos.offset, 0);
  if (pos.para < ParagraphCount(pos.body) &&
      pos.offset >= document_->ParagraphLength(pos.body, pos.para)) {
    pos = {pos.para + 1, 0, pos.body};
  }
  return pos;
}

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
    lineCounts_[column] = static_cast<int>(lines_.size() - first);
  }
  pageEnd_ = pos;
  FinishPage();
  return true;
}

bool TextFormatter::NextPage(DrawContext& dc) {
  FilePos pos = NormalisedForward(pageEnd_);
  if (pos.offset > 0 && pos.para < ParagraphCount(pos.body) &&
      (pageStart_.para != pos.para || pageStart_.body != pos.body)) {
    Paragraph paragraph = paragraphs_.Get(*document_, pos.body, pos.para, hyphenate_, patterns_);
    if (paragraph.flags & kParaPicture) pos.offset = 0;
  }
  return FormatForward(dc, pos);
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
    if (from.offset == position.offset || SumHeights(lines) >= columnHeight_) return;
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
    int below = SumHeights(lines, 1);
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
    height += SumHeights(lines);
    const bool begins = (lines.front().flags & LineFirst) != 0;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      Piece& line = pieces.emplace_back();
      line.line = std::move(*it);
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
    SetPlainFlag(line);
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
      SetPlainFlag(line);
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
  if (offset >= length) offset = std::max(length - 1, 0);
  pageStart_ = {para, offset, body};
}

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

std::span<const LineRecord> TextFormatter::ColumnLines(int column) const {
  if (column < 0 || column >= static_cast<int>(lineCounts_.size())) return {};
  std::size_t first = 0;
  for (int c = 0; c < column; ++c) first += lineCounts_[c];
  return std::span<const LineRecord>(lines_).subspan(first, lineCounts_[column]);
}

void TextFormatter::LayoutTextBlock(DrawContext& dc, std::u16string_view text, int sizeStep,
                                    int& width, int& height, std::vector<LineRecord>& lines) {
  lines.clear();
  const int savedWidth = textWidth_;
  const bool savedJustify = justify_;
  ScopeExit restore([&] {
    textWidth_ = savedWidth;
    justify_ = savedJustify;
  });
  textWidth_ = width;
  justify_ = false;
  const Attr attr = static_cast<Attr>(sizeStep & kAttrSizeMask);
  constexpr std::u16string_view kBreaks = u"\r\n";
  int used = 0;
  std::size_t from = 0;
  for (int index = 0;; ++index) {
    std::size_t stop = std::min(text.find_first_of(kBreaks, from), text.size());
    std::u16string piece(text.substr(from, stop - from));
    Paragraph paragraph(piece, std::vector<Attr>(piece.size(), attr));
    paragraph.firstIndent = 3;
    FilePos pos{index, 0, 0};
    int placed = LayoutParagraph(dc, paragraph, pos, lines, height - used);
    if (placed < 0) {
      used = SumHeights(lines);
      break;
    }
    used += placed;
    if (stop == text.size()) break;
    from = std::min(text.find_first_not_of(kBreaks, stop), text.size());
  }
  int right = 0;
  int left = INT_MAX;
  int top = 0;
  for (LineRecord& line : lines) {
    line.y = top;
    top += line.height;
    int sum = 0;
    for (int w : line.widths) sum += w;
    right = std::max(right, sum + line.x);
    left = std::min(left, line.x);
  }
  if (!lines.empty() && left > 0) {
    for (LineRecord& line : lines) line.x -= left;
    right -= left;
  }
  width = right;
  height = used;
}

int TextFormatter::LayoutParagraph(DrawContext& dc, Paragraph& paragraph, FilePos& position,
                                   std::vector<LineRecord>& lines, int budget) {
  return LayoutRange(dc, paragraph, position, lines, budget, paragraph.Length(), false);
}

void TextFormatter::LayoutInBox(DrawContext& dc, Paragraph& paragraph, FilePos position, int width,
                                int budget, std::vector<LineRecord>& lines) {
  const int savedText = textWidth_;
  const int savedColumn = columnWidth_;
  const int savedMargin = margin_;
  ScopeExit restore([&] {
    textWidth_ = savedText;
    columnWidth_ = savedColumn;
    margin_ = savedMargin;
    inBox_ = false;
  });
  // A picture in the cell is scaled to the cell and centred in it.
  textWidth_ = columnWidth_ = std::max(width, 1);
  margin_ = 0;
  inBox_ = true;
  LayoutRange(dc, paragraph, position, lines, budget, paragraph.Length(), true);
}

int TextFormatter::LayoutImageParagraph(DrawContext& dc, const Paragraph& paragraph,
                                        FilePos& position, std::vector<LineRecord>& lines,
                                        int budget) {
  if (budget < 1) return 0;
  return LayoutImageRange(dc, paragraph, position, lines, budget, paragraph.Length(), false);
}

TextFormatter::Indent TextFormatter::IndentFor(DrawContext& dc, const Paragraph& paragraph,
                                               int offset) const {
  const int dpi = dc.DpiX();
  const bool aligned = paragraph.flags & (kParaRight | kParaCenter);
  const int first = offset == 0 && !aligned ? paragraph.firstIndent : 0;
  // A table cell may be narrower than a line can be made by indents: its lines stay inside it.
  const int least = inBox_ ? std::min(kMinLineWidth, textWidth_) : kMinLineWidth;
  int lead = (first + paragraph.leftIndent) * dpi / 25;
  if (textWidth_ - lead < least) lead = textWidth_ - least;
  int width = textWidth_ - lead - paragraph.rightIndent * dpi / 25;
  return {lead, std::max(width, least)};
}

TextFormatter::Measure TextFormatter::MeasureRuns(DrawContext& dc, const Paragraph& paragraph,
                                                  int body, int offset, int count, int width) {
  const std::u16string_view text = paragraph.Text();
  const std::span<const Attr> attrs = paragraph.Attrs();
  const std::span<const ParagraphItem> items = paragraph.Items();
  Measure m;
  positions_[0] = 0;
  int x = 0;
  int remaining = width;
  int i = 0;
  while (i < count && remaining > 0) {
    const int at = offset + i;
    if (attrs[at] & kAttrImage) {
      // An inline picture stands on the baseline and always counts as fitting.
      int imageWidth = 0;
      const unsigned index = text[at];
      ImageResult image;
      if (index < items.size() &&
          FileFor(body).GetImage(items[index].target, dc.Surface(), remaining, columnHeight_,
                                 orientation_, image)) {
        if (image.height > m.ascent) {
          m.height += image.height - m.ascent;
          m.ascent = image.height;
        }
        imageWidth = image.width;
      }
      if (positions_.size() < static_cast<std::size_t>(i) + 2) positions_.resize(i + 2);
      positions_[i + 1] = x + imageWidth;
      m.fit = ++i;
      x += imageWidth;
      remaining -= imageWidth;
      continue;
    }
    const Attr run = attrs[at] & kRunBits;
    // The run is looked at no further than one call can measure, so a line costs what it holds
    // and not what is left of the paragraph.
    const int scanEnd = static_cast<int>(
        std::min<long long>(count, i + static_cast<long long>(remaining) + kMeasureSlack));
    int runEnd = i + 1;
    while (runEnd < scanEnd && (attrs[offset + runEnd] & kRunBits) == run) ++runEnd;
    const LineMetrics metrics = SelectRunFontForLine(dc, run);
    if (metrics.height > m.height) {
      m.height = metrics.height;
      m.ascent = metrics.ascent;
    }
    const int chunk = runEnd - i;
    if (positions_.size() < static_cast<std::size_t>(i + chunk) + 1)
      positions_.resize(i + chunk + 1);
    std::span<int> extents(positions_.data() + i + 1, chunk);
    const int fit = dc.MeasureText(text.substr(at, chunk), remaining, extents).fit;
    if (fit == 0) break;
    for (int k = 0; k < fit; ++k) extents[k] += x;
    i += fit;
    m.fit = i;
    if (fit < chunk) break;
    x = positions_[i];
    remaining = width - x;
  }
  return m;
}

int TextFormatter::BreakLength(DrawContext& dc, const Paragraph& paragraph, int offset, int fit,
                               int width, bool& hyphen) {
  const std::u16string_view text = paragraph.Text();
  const std::span<const Attr> attrs = paragraph.Attrs();
  const bool asWritten = AsWritten(paragraph);
  hyphen = false;
  if (offset + fit >= paragraph.Length()) return fit;
  for (int i = fit; i >= 1; --i) {
    const char16_t ch = text[offset + i];
    if (ch == u' ') return i;
    if (i < fit && IsDash(ch)) {
      const char16_t next = text[offset + i + 1];
      if (next == u' ' || u_isalpha(next)) return i + 1;
    }
    if (hyphenate_ && !asWritten && (attrs[offset + i] & kAttrHyphenBefore) &&
        positions_[i] + dc.HyphenWidth() <= width && !InAddress(text, offset + i)) {
      hyphen = true;
      return i;
    }
    // An address that does not fit goes on after one of its slashes or dots, never between the
    // two slashes of its scheme.
    const char16_t before = text[offset + i - 1];
    if ((before == u'.' || (before == u'/' && ch != u'/')) && InAddress(text, offset + i)) return i;
  }
  // No break place: the word is cut where the width runs out.
  return fit;
}

void TextFormatter::AlignLine(const Paragraph& paragraph, LineRecord& line, int extra) const {
  if (paragraph.flags & kParaCenter) {
    line.x += extra / 2;
  } else if (paragraph.flags & kParaRight) {
    line.x += extra;
  } else if ((justify_ || (paragraph.flags & kParaJustify)) && !AsWritten(paragraph) &&
             !(line.flags & LineLast)) {
    const int chars = line.length;
    int spaces = 0;
    for (int k = 0; k < chars; ++k) spaces += line.text[k] == u' ';
    if (spaces == 0) return;
    int more = extra % spaces;
    for (int k = 0; k < chars; ++k) {
      if (line.text[k] != u' ') continue;
      line.widths[k] += extra / spaces + (more > 0 ? 1 : 0);
      --more;
    }
  }
}

int TextFormatter::LayoutEmptyLine(DrawContext& dc, const FilePos& position,
                                   std::vector<LineRecord>& lines, int budget, bool atColumnTop) {
  dc.SelectStyledFont(0, 0, true);
  const LineMetrics metrics = dc.FontMetrics();
  const int height = Spaced(metrics.height);
  if (height > budget && !atColumnTop) return -1;
  LineRecord line;
  line.position = position;
  line.flags = LineFirst | LineLast | LinePlain;
  line.height = height;
  line.ascent = metrics.ascent;
  lines.push_back(std::move(line));
  return height;
}

int TextFormatter::LayoutRange(DrawContext& dc, Paragraph& paragraph, FilePos& position,
                               std::vector<LineRecord>& lines, int budget, int limit,
                               bool atColumnTop) {
  if (budget < 1) return 0;
  if (paragraph.flags & kParaPicture) {
    return LayoutImageRange(dc, paragraph, position, lines, budget, limit, atColumnTop);
  }
  const int total = paragraph.Length();
  const int length = std::clamp(limit, 0, total);
  if (length == 0 || (length == 1 && paragraph.Text()[0] == u' ')) {
    int height = LayoutEmptyLine(dc, position, lines, budget, atColumnTop);
    if (height >= 0) position.offset = length;
    return height;
  }
  if (hyphenate_ && patterns_)
    patterns_->MarkHyphenationPoints(paragraph);
  else if (hyphenate_)
    MarkHyphenationPoints(paragraph);
  const std::u16string_view text = paragraph.Text();
  const std::span<const Attr> attrs = paragraph.Attrs();
  if (positions_.empty()) positions_.resize(1);
  int placed = 0;
  while (position.offset < length) {
    const int offset = position.offset;
    const Indent indent = IndentFor(dc, paragraph, offset);
    Measure m = MeasureRuns(dc, paragraph, position.body, offset, length - offset, indent.width);
    m.height = Spaced(m.height);
    if (placed + m.height > budget && !(atColumnTop && placed == 0)) return -1;
    const int fit = std::max(m.fit, 1);
    bool hyphen = false;
    const int chars = offset == 0 && fit == total
                          ? fit
                          : BreakLength(dc, paragraph, offset, fit, indent.width, hyphen);
    LineRecord line;
    line.position = position;
    line.x = indent.x;
    line.height = m.height;
    line.ascent = m.ascent;
    line.length = chars;
    line.text.assign(text.substr(offset, chars));
    line.attrs.resize(chars);
    line.widths.resize(chars);
    for (int k = 0; k < chars; ++k) {
      line.attrs[k] = attrs[offset + k] & kLineAttrMask;
      line.widths[k] = positions_[k + 1] - positions_[k];
    }
    const int used = positions_[chars];
    if (offset == 0 && fit == total) {
      // The whole paragraph on one line is aligned but never stretched.
      line.flags = LineFirst | LineLast;
      if (used < indent.width) AlignLine(paragraph, line, indent.width - used);
    } else {
      line.flags = (offset == 0 ? LineFirst : 0) | (offset + chars == total ? LineLast : 0);
      int hyphenWidth = 0;
      if (hyphen) {
        hyphenWidth = dc.HyphenWidth();
        line.text.push_back(u'-');
        line.attrs.push_back(line.attrs.back());
        line.widths.push_back(hyphenWidth);
      }
      if (used < indent.width) AlignLine(paragraph, line, indent.width - hyphenWidth - used);
    }
    SetPlainFlag(line);
    lines.push_back(std::move(line));
    int next = offset + chars;
    while (next < length && text[next] == u' ') ++next;
    position.offset = next;
    placed += m.height;
    if (placed >= budget) return placed;
  }
  return placed;
}

int TextFormatter::LayoutImageRange(DrawContext& dc, const Paragraph& paragraph, FilePos& position,
                                    std::vector<LineRecord>& lines, int budget, int limit,
                                    bool atColumnTop) {
  const int total = paragraph.Length();
  const std::span<const ParagraphItem> items = paragraph.Items();
  ImageResult image;
  if (items.empty() || total <= 0 ||
      !FileFor(position.body)
           .GetImage(items[0].target, dc.Surface(), columnWidth_, columnHeight_, orientation_,
                     image) ||
      image.height <= 0) {
    position.offset = total;
    return 0;
  }
  const int h = image.height;
  int slice = (h + total - 1) / total;
  slice = std::min(std::max(slice, 16), h);
  const int slices = std::min(total, (h + slice - 1) / slice);
  const int x = (columnWidth_ - image.width) / 2 - margin_;
  const int length = std::min(limit, total);
  int placed = 0;
  bool any = false;
  // An offset inside the last slice shows that slice.
  for (int k = std::min(position.offset, slices - 1); k < slices && position.offset < length; ++k) {
    const bool last = k == slices - 1;
    const int height = last ? h - k * slice : slice;
    const int covered = last ? total - position.offset : 1;
    if (placed + height > budget && !(atColumnTop && !any)) break;
    LineRecord line;
    line.text.assign(covered, u' ');
    line.attrs.assign(covered, 0);
    line.widths.assign(covered, 0);
    line.position = position;
    line.flags = LineImage | LinePlain;
    line.x = x;
    line.height = height;
    line.ascent = columnWidth_;
    line.length = covered;
    line.image = items[0].target;
    line.sliceTop = k * slice;
    line.heightLimit = columnHeight_;
    lines.push_back(std::move(line));
    position.offset += covered;
    placed += height;
    any = true;
  }
  return any ? placed : -1;
}

}  // namespace tovin
