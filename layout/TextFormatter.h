#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/FilePos.h"
#include "core/Paragraph.h"
#include "layout/LineRecord.h"
#include "layout/PageTrail.h"
#include "layout/ParagraphCache.h"
#include "layout/ParagraphFlow.h"
#include "layout/TableLayout.h"
#include "layout/TableRule.h"

namespace tovin {

class Document;
class DrawContext;
class PatternHyphenator;
class TextFile;

// Lays out one screen page of a document: one or more columns of equal width, each filled from
// top to bottom with lines. It works only from the current position, forwards from where a page
// begins or backwards to where it ends, and never lays out the whole book. Lengths are device
// pixels; every operation that measures takes the drawing context, and none is kept between
// calls.
class TextFormatter {
 public:
  TextFormatter(Document& document, bool justify, bool hyphenate);

  // Takes effect with the next layout (Reformat).
  void SetGeometry(int columnWidth, int margin, int columnHeight, int columnCount, int orientation);

  // The page that begins at start; false, with nothing changed, when start is at or after the end
  // of its body.
  bool FormatForward(DrawContext& dc, FilePos start);
  // The page after this one; a picture cut at the end of this page is shown again from its top.
  bool NextPage(DrawContext& dc);
  bool Reformat(DrawContext& dc);
  // The page whose last character precedes end. With a keep position (not 0,0,0) the page begins
  // before keep, at least one line earlier, as a step back by one line needs. False when end is
  // the start of its body. Reaching the start of the body lays the first page out top down.
  bool FormatBackward(DrawContext& dc, FilePos end, FilePos keep = {});
  // Makes pos visible; false when it already was.
  bool ShowPosition(DrawContext& dc, FilePos pos);

  // Marks length characters from start (across paragraph ends) as highlighted on the page's
  // lines; false when that is the highlight already.
  bool SetHighlight(FilePos start, int length);
  FilePos HighlightStart() const { return highlightStart_; }
  int HighlightLength() const { return highlightLength_; }

  bool IsAtStart();
  bool IsAtEnd();
  // Sets PageStart to the nearest existing position.
  void ClampStart(int para, int offset, int body);
  // Characters from the earlier to the later position of one body; positive when a is after b.
  int CharDistance(FilePos a, FilePos b);

  // Lines placed in column i (0 when there is no such column).
  int ColumnLineCount(int column) const;
  std::span<const LineRecord> ColumnLines(int column) const;
  // Every line of the page in column order, then the end marker.
  const std::vector<LineRecord>& Lines() const { return lines_; }
  // The frames and areas of the tables on the page, in column order.
  const std::vector<TableRule>& Rules() const { return rules_; }
  // Where the page begins one line further on: the next height at which a line of the first
  // column begins, the repeated head of a table left aside.
  FilePos NextLineStart() const;

  // Free text for pop-up boxes: pieces separated by CR and LF are paragraphs at the size step.
  // width and height give the room and receive the size the lines take.
  void LayoutTextBlock(DrawContext& dc, std::u16string_view text, int sizeStep, int& width,
                       int& height, std::vector<LineRecord>& lines);
  // Breaks a paragraph into lines from position, appending them while they fit in budget.
  // Answers their total height, or -1 when the next line did not fit; position then points
  // after the lines appended.
  int LayoutParagraph(DrawContext& dc, Paragraph& paragraph, FilePos& position,
                      std::vector<LineRecord>& lines, int budget);
  // The same for a picture paragraph: horizontal slices of the picture.
  int LayoutImageParagraph(DrawContext& dc, const Paragraph& paragraph, FilePos& position,
                           std::vector<LineRecord>& lines, int budget);

  // A paragraph of the document by way of the one the formatter keeps, its hyphenation points
  // marked or not: what reads the text before the first layout then adds no decoding of the
  // long paragraph that layout shows.
  Paragraph ReadParagraph(int body, int para);
  // The same with the hyphenation points layout uses.
  Paragraph ForLayout(int body, int para);
  // Breaks the paragraph from position into lines of a box width pixels wide, as a table cell
  // holds it, until budget is used: x from the box's left, every line's y 0.
  void LayoutInBox(DrawContext& dc, Paragraph& paragraph, FilePos position, int width, int budget,
                   std::vector<LineRecord>& lines);
  // The space between paragraphs of kind above and paragraph, in pixels.
  int SpaceBefore(DrawContext& dc, ParagraphFlow::Kind above, const Paragraph& paragraph);
  Document& Doc() { return *document_; }

  FilePos PageStart() const { return pageStart_; }
  FilePos PageEnd() const { return pageEnd_; }
  int TextWidth() const { return textWidth_; }
  int ColumnWidth() const { return columnWidth_; }
  int Margin() const { return margin_; }
  int ColumnHeight() const { return columnHeight_; }
  int ColumnCount() const { return columnCount_; }
  int Orientation() const { return orientation_; }
  bool Justify() const { return justify_; }
  void SetJustify(bool justify) {
    justify_ = justify;
    trail_.Clear();
  }
  bool Hyphenate() const { return hyphenate_; }
  void SetHyphenate(bool hyphenate) {
    hyphenate_ = hyphenate;
    trail_.Clear();
  }
  // The patterns that find the hyphenation points; none means the built-in rule. Not owned.
  void SetPatterns(const PatternHyphenator* patterns) {
    patterns_ = patterns;
    trail_.Clear();
  }
  // Each text line takes this percent of its height, the leading below the text; pictures keep
  // their height.
  int LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(int percent) {
    lineSpacing_ = std::max(percent, 100);
    trail_.Clear();
  }
  // Which headings begin a page (kHeadingBreaksEvery, ...Chapters, ...Never); paging back
  // honours the same rule, so a page laid out backwards is the one forwards from its start.
  int HeadingBreaks() const { return flow_.HeadingBreaks(); }
  void SetHeadingBreaks(int rule) {
    flow_.SetHeadingBreaks(rule);
    trail_.Clear();
  }

 private:
  // A text line's height with its leading.
  int Spaced(int height) const { return height * lineSpacing_ / 100; }
  struct Measure {
    int fit = 0;
    int height = 1;
    int ascent = 1;
  };
  struct Indent {
    int x = 0;
    int width = 0;
  };

  // The line breaker over the first limit characters of the paragraph. With atColumnTop the
  // first line is placed even when it is taller than budget, so that paging always moves on.
  int LayoutRange(DrawContext& dc, Paragraph& paragraph, FilePos& position,
                  std::vector<LineRecord>& lines, int budget, int limit, bool atColumnTop);
  int LayoutImageRange(DrawContext& dc, const Paragraph& paragraph, FilePos& position,
                       std::vector<LineRecord>& lines, int budget, int limit, bool atColumnTop);
  int LayoutEmptyLine(DrawContext& dc, const FilePos& position, std::vector<LineRecord>& lines,
                      int budget, bool atColumnTop);
  // The first line's indent stands at the right of a paragraph that reads from right to left.
  Indent IndentFor(DrawContext& dc, const Paragraph& paragraph, int offset, bool rightToLeft) const;
  // Fills positions_ with the cumulative x after each character from offset.
  Measure MeasureRuns(DrawContext& dc, const Paragraph& paragraph, int body, int offset, int count,
                      int width);
  int BreakLength(DrawContext& dc, const Paragraph& paragraph, int offset, int fit, int width,
                  bool& hyphen);
  // Moves or stretches the line by the extra pixels its alignment gives it.
  void AlignLine(const Paragraph& paragraph, LineRecord& line, int extra) const;

  // What paging back fits into a column: a line, or the part of a table's band from one cut to
  // another, with the height of the table's head shown above it when it begins a column and
  // the space that parts a table from what is above it.
  struct Piece {
    LineRecord line;
    TableBand band;
    int from = 0;
    int to = 0;
    int head = 0;
    int space = 0;
    bool keeps = false;  // a line of a paragraph that keeps with the next
    bool IsBand() const { return band.table >= 0; }
    int Height() const { return IsBand() ? space + to - from : line.height; }
    FilePos Start() const { return IsBand() ? TableLayout::PositionAt(band, from) : line.position; }
  };
  // What stands before end (the start of what follows it), top down, until it fills a column.
  // With pageTop, stops where forward layout would begin a page and says where, or leaves it
  // unset.
  std::vector<Piece> CollectBackward(DrawContext& dc, FilePos end,
                                     std::optional<FilePos>* pageTop = nullptr);
  // Puts a column's pieces on the page from its top, the head of a table first when the first
  // piece needs one.
  void StackColumn(DrawContext& dc, std::vector<Piece>& pieces, int column);
  // Moves the headings that end the column on from the lines after first to pos, the next
  // column, unless the column ends at a break of the flow (placed being what the page holds) or
  // they begin it.
  void KeepWithNext(std::size_t first, unsigned placed, FilePos& pos);
  // Where a column laid out backwards begins instead of top, the first of pieces that fit, so
  // that headings never end the column above it.
  static std::size_t KeptCut(const std::vector<Piece>& pieces, std::size_t top);
  void StackLines(std::size_t first, int top);
  // Where the page after this one is laid out from.
  FilePos NextStart();
  // The page forward layout turned from to the page that begins at end, when it turned to end
  // lately; false, the page left in any state, when it did not.
  bool ForwardPageBefore(DrawContext& dc, FilePos end);
  // The page laid out ends where end is.
  bool EndsAt(FilePos end);
  // The trail of pages turned through in the document as it is now.
  PageTrail& Trail();
  void LayoutTail(DrawContext& dc, Paragraph& paragraph, FilePos position, int limit,
                  std::vector<LineRecord>& lines);
  void LayoutTailFrom(DrawContext& dc, Paragraph& paragraph, FilePos position, int limit,
                      std::vector<LineRecord>& lines);

  FilePos NormalisedForward(FilePos pos);
  FilePos NormalisedBackward(FilePos pos);
  int ParagraphCount(int body);
  // The paragraph after para, or after the run of paragraphs without characters it begins.
  int SkipEmpty(int body, int para);
  TextFile& FileFor(int body);
  int PageLineCount() const;
  void FinishPage();
  void ApplyHighlight();

  Document* document_;
  FilePos pageStart_;
  FilePos pageEnd_;
  int textWidth_ = 1;
  int columnWidth_ = 1;
  int margin_ = 0;
  int columnHeight_ = 1;
  int columnCount_ = 1;
  int orientation_ = 0;
  bool justify_;
  bool hyphenate_;
  const PatternHyphenator* patterns_ = nullptr;
  int lineSpacing_ = 100;
  ParagraphFlow flow_;
  FilePos highlightStart_;
  int highlightLength_ = 0;
  std::vector<int> lineCounts_;
  std::vector<LineRecord> lines_;
  std::vector<TableRule> rules_;
  std::vector<int> positions_;
  ParagraphCache paragraphs_;
  TableLayout tables_{*this};
  PageTrail trail_;  // of the document's generation trailGeneration_
  unsigned trailGeneration_ = 0;
  bool inBox_ = false;  // laying a table cell out
};

}  // namespace tovin
