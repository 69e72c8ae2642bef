/*
 * Paints a page and what lies over it: columns of laid-out lines, table rules, bookmark marks, the
 * progress gauge, the typed-text box and the popup box. PaintPage drives a full update, while
 * RepaintLine and RepaintGauge redraw a single part through the same helpers. The page content and
 * the gauge's state come from scene_, and the drawing goes through mapper_ into a DrawContext.
 * That context carries the current font and colours from call to call, so a helper that changes
 * the back colour in the midst of a page has to put it back. The gauge is brought up to date by
 * UpdateGauge before PaintGauge draws it.
 */
#include "layout/PageRenderer.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

#include "core/Attr.h"
#include "core/TextFile.h"
#include "layout/CoordinateMapper.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "layout/HighlightSpans.h"
#include "layout/LineOrder.h"
#include "layout/RuleStrokes.h"
#include "layout/RunLook.h"
#include "layout/TextFormatter.h"
#include "platform/PowerStatus.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "settings/ColorProfile.h"

namespace tovin {

namespace {

// The gauge's text: "Tahoma" at 9 pixels.
constexpr int kGaugeFontSize = 9;
// The typed-text box uses the base size plus 3, bold.
constexpr int kInputFontStep = 3;

constexpr char16_t kEllipsis = u'\u2026';

// Packs the time into one number, the hour in the high byte and the minute in the low one: 13:45
// gives 13 * 256 + 45 = 3373.
int LocalClock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 256 + local.tm_min;
}

// The position after a column's last line: the first line of the next column, or the end
// marker after the last.
FilePos PositionAfterColumn(const TextFormatter& formatter, int column) {
  // Adds up the lines of the columns up to and including this one. With 30 and 28 lines, column 0
  // gives index 30, the first line of column 1; column 1 gives 58, past the last line, hence the
  // page's end.
  std::size_t index = 0;
  for (int i = 0; i <= column; ++i) index += static_cast<std::size_t>(formatter.ColumnLineCount(i));
  const auto& lines = formatter.Lines();
  return index < lines.size() ? lines[index].position : formatter.PageEnd();
}

// Both ends are held to the widths present, so characters without a width add nothing and an empty
// or reversed range gives 0.
int SumWidths(const LineRecord& line, std::size_t from, std::size_t to) {
  to = std::min(to, line.widths.size());
  if (from >= to) return 0;
  return std::accumulate(line.widths.begin() + static_cast<std::ptrdiff_t>(from),
                         line.widths.begin() + static_cast<std::ptrdiff_t>(to), 0);
}

// Characters [from, to) of a line drawn as one: one attribute word (a picture alone), within
// one highlight span or between spans, in one direction.
struct Piece {
  std::size_t from = 0;
  std::size_t to = 0;
  bool rightToLeft = false;
};

// The pieces of a line as they stand from left to right.
std::vector<Piece> PiecesOf(const LineRecord& line, std::size_t count,
                            std::span<const HighlightSpan> spans) {
  // One entry more than there are characters, because a span may end exactly at count. Span ends
  // beyond the line are pulled back to it.
  std::vector<bool> cut(count + 1, false);
  for (const HighlightSpan& span : spans) {
    cut[std::min(span.from, count)] = true;
    cut[std::min(span.to, count)] = true;
  }
  std::vector<Piece> pieces;
  for (const LineRun& run : VisualRuns(line)) {
    const std::size_t first = pieces.size();
    // The ends of a run are clamped before they index attrs, which may be shorter than the text
    // the run was made for.
    const std::size_t end = std::min(static_cast<std::size_t>(std::max(run.end, 0)), count);
    for (std::size_t i = static_cast<std::size_t>(std::max(run.start, 0)); i < end;) {
      std::size_t to = i + 1;
      // A picture character never joins its neighbours, even when they carry the same attribute
      // word, since each picture is drawn by itself.
      if (!(line.attrs[i] & kAttrImage))
        while (to < end && !cut[to] && line.attrs[to] == line.attrs[i]) ++to;
      pieces.push_back({i, to, run.rightToLeft});
      i = to;
    }
    // Pieces are collected in text order, so those of a backwards run must be turned round: [4, 7)
    // and [7, 10) stand on the line as [7, 10), [4, 7). Only the order of the pieces changes here;
    // the characters within one are left to the drawing call, which is told the direction.
    if (run.rightToLeft)
      std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(first), pieces.end());
  }
  return pieces;
}

// The span over character i, if any.
const HighlightSpan* SpanAt(std::span<const HighlightSpan> spans, std::size_t i) {
  // Where spans overlap, the first in the list wins. An empty span covers nothing.
  for (const HighlightSpan& span : spans)
    if (span.from <= i && i < span.to) return &span;
  return nullptr;
}

}  // namespace

// Hands over functions rather than values, so that UpdateGauge can leave a source unread while its
// item is hidden.
GaugeSources GaugeSources::System() {
  return {LocalClock, [] { return ReadBatteryStatus(); }};
}

PageRenderer::PageRenderer(PageScene& scene, const CoordinateMapper& mapper, GaugeSources sources,
                           FontCache& cache, const ColorProfile& colours)
    : scene_(scene),
      mapper_(mapper),
      sources_(std::move(sources)),
      cache_(cache),
      colours_(colours) {}

// A document that is itself a picture has colour 0 behind it, whatever the profile says.
Colour PageRenderer::PageBackground() const {
  if (scene_.document && scene_.document->Main().IsPicture()) return 0;
  return colours_.Get(kColourBackground);
}

// Draws an empty string opaquely, which leaves just the background. The colour is the context's
// current back colour, so set that first.
void PageRenderer::Fill(DrawContext& dc, const Rect& rect) {
  if (rect.IsEmpty()) return;
  mapper_.DrawText(rect.left, rect.top, rect, dc, scene_.client, {}, {}, kTextOpaque);
}

// Draws a bar under a run where colour cannot tell it apart. An underline takes a tenth of the
// font's height but at least 2 pixels (height 35 gives 3, height 12 gives 2); text with a colour
// number gets 1 pixel, other text none. Fill paints with the back colour, so that is swapped for
// the ink and then restored.
void PageRenderer::MarkWithoutColour(DrawContext& dc, Attr attr, const Rect& below, Colour ink) {
  int thickness = 0;
  if (attr & kAttrUnderline)
    thickness = std::max(2, dc.FontMetrics().height / 10);
  else if (AttrColour(attr) != 0)
    thickness = 1;
  if (thickness == 0) return;
  const Colour back = dc.BackColour();
  dc.SetBackColour(ink);
  Fill(dc, {below.left, below.top, below.right, std::min(below.top + thickness, below.bottom)});
  dc.SetBackColour(back);
}

void PageRenderer::Line(DrawContext& dc, Point from, Point to) {
  mapper_.DrawLine(from, to, dc, scene_.client);
}

// Paints from back to front: table areas, lines, table strokes, then the gauge, and last the two
// boxes, which must lie over the page.
void PageRenderer::PaintPage(DrawingSurface& surface, const Rect& windowUpdate) {
  if (windowUpdate.IsEmpty()) return;
  const Rect update = mapper_.MapUpdateRect(windowUpdate, scene_.client);
  DrawContext dc(surface, cache_);
  if (!scene_.formatter || (scene_.document && scene_.document->Parsing())) {
    // A view that has no book yet, or whose book is being parsed again, shows an empty page.
    Fill(dc, update);
    return;
  }
  const PageGeometry& g = scene_.geometry;
  TextFormatter& formatter = *scene_.formatter;
  // One question for the whole page spares each column the search for bookmarks when the page has
  // none. Without the gauge no marks are drawn on the page either.
  const bool marks =
      g.gaugeVisible && scene_.document &&
      scene_.document->State().HasBookmarkIn(formatter.PageStart(), formatter.PageEnd());
  for (int i = 0; i < g.columns; ++i) {
    const Rect column = g.ColumnRect(i);
    if (!column.Intersects(update)) continue;
    // The areas go under the lines. The strokes follow in a second call after the text, because
    // lines paint their background and would wipe them out.
    PaintTables(dc, update, column, formatter.Rules(), i, g.margin, true);
    PaintColumn(dc, update, column, formatter.ColumnLines(i), PositionAfterColumn(formatter, i),
                g.margin, marks);
    PaintTables(dc, update, column, formatter.Rules(), i, g.margin, false);
  }
  if (g.gaugeVisible && g.GaugeRect().Intersects(update)) {
    UpdateGauge();
    PaintGauge(dc, g.GaugeRect());
  }
  if (scene_.inputVisible && scene_.inputBox.Intersects(update))
    PaintInputBox(dc, scene_.inputText, scene_.inputBox);
  if (scene_.popupVisible && scene_.popupBox.Intersects(update))
    PaintPopupBox(dc, update, scene_.popupBox, scene_.popupLines);
  dc.Close();
}

// Paints the lines and also clears what they leave uncovered, so the column needs no clearing
// beforehand. The variable bottom is the lowest point reached so far; gaps above a line and below
// the last one are filled from there.
void PageRenderer::PaintColumn(DrawContext& dc, const Rect& update, const Rect& column,
                               std::span<const LineRecord> lines, const FilePos& after, int xOffset,
                               bool drawMarks, bool bookLines) {
  dc.SetTextColour(colours_.Get(kColourText));
  dc.SetBackColour(PageBackground());
  int bottom = column.top;
  for (const LineRecord& line : lines) {
    int base = xOffset;
    // A line taller than the column stands alone at its top and is cut at its foot.
    const Rect rect = LineArea(line, column, xOffset, base);
    // The space above a table is no line's.
    if (rect.top > bottom && bottom < column.bottom)
      Fill(dc, {column.left, bottom, column.right, std::min(rect.top, column.bottom)});
    if (rect.Intersects(update)) PaintLine(dc, line, rect, base, bookLines);
    // The maximum matters for table cells: cells of one row stand side by side, so a line may
    // start higher than the one before it ended.
    bottom = std::max(bottom, column.top + line.y + line.height);
  }
  if (bottom < column.bottom) Fill(dc, {column.left, bottom, column.right, column.bottom});
  // Marks come in a pass of their own, after the backgrounds of all the lines, so that no line
  // painted later covers them.
  if (!drawMarks || lines.empty()) return;
  dc.SetPenColour(colours_.Get(kColourBookmarkTick));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const LineRecord& line = lines[k];
    // A line owns the bookmarks from its own position up to the next line's, that one excluded;
    // for the last line the caller's position ends the range.
    const FilePos& end = k + 1 < lines.size() ? lines[k + 1].position : after;
    int base = xOffset;
    const Rect rect = LineArea(line, column, xOffset, base);
    PaintBookmarkMarks(dc, line, {rect.left, rect.top, rect.right, rect.top + line.height}, base,
                       end);
  }
}

// Gives the rectangle a line may paint in, cut at the column's foot. For a cell's line it also
// replaces base, which callers set to xOffset beforehand and then pass on with the rectangle.
Rect PageRenderer::LineArea(const LineRecord& line, const Rect& column, int xOffset, int& base) {
  const int top = column.top + line.y;
  const int bottom = std::min(top + line.height, column.bottom);
  if (!(line.flags & LineCell)) return {column.left, top, column.right, bottom};
  // A cell's line is drawn within its cell, its x then counted from the cell's left.
  const int left = column.left + xOffset + line.boxLeft;
  // Takes back the cell's offset, which line.x already contains. With column left 0, xOffset 10,
  // boxLeft 100 and line.x 104 the rectangle starts at 110 and the text at 110 - 100 + 104 = 114,
  // the same place as 0 + 10 + 104.
  base = -line.boxLeft;
  return {left, top, std::min(left + line.boxWidth, column.right), bottom};
}

// One call handles either the areas or the strokes of one column, as the last argument says, so
// PaintPage needs two calls per column.
void PageRenderer::PaintTables(DrawContext& dc, const Rect& update, const Rect& column,
                               std::span<const TableRule> rules, int index, int xOffset,
                               bool areas) {
  const Colour text = colours_.Get(kColourText);
  for (const TableRule& rule : rules) {
    if (rule.column != index || rule.area != areas) continue;
    // An area clears its stretch of the whole column: no line paints beside a narrow table.
    const int left = areas ? column.left : column.left + xOffset + rule.x;
    const int right = areas ? column.right : left + rule.width;
    const Rect rect{std::max(left, column.left), column.top + rule.y, std::min(right, column.right),
                    std::min(column.top + rule.y + rule.height, column.bottom)};
    if (rect.IsEmpty() || !rect.Intersects(update)) continue;
    if (areas) {
      Fill(dc, rect);
      continue;
    }
    // A dotted or dashed line is cut from its whole length, so that its pieces stay in step
    // where the column cuts it off.
    const Rect whole{left, column.top + rule.y, right, column.top + rule.y + rule.height};
    dc.SetBackColour(RuleColour(rule.colour, text, PageBackground(), colours_.HighContrast()));
    // Each piece is cut to the visible part on its own, after the pattern has been laid out over
    // the full length.
    for (const Rect& piece : StrokePieces(whole, rule.style)) {
      const Rect shown{std::max(piece.left, rect.left), std::max(piece.top, rect.top),
                       std::min(piece.right, rect.right), std::min(piece.bottom, rect.bottom)};
      if (!shown.IsEmpty()) Fill(dc, shown);
    }
    // The next strokes set their own colour, but whatever is filled after this loop expects the
    // page's background.
    dc.SetBackColour(PageBackground());
  }
}

// Draws a vertical stroke with a small flag, 3 pixels long, before each bookmarked character from
// the line's start up to end.
void PageRenderer::PaintBookmarkMarks(DrawContext& dc, const LineRecord& line, const Rect& rect,
                                      int xOffset, const FilePos& end) {
  if (!scene_.document) return;
  const BookState& state = scene_.document->State();
  FilePos at = line.position;
  while (state.NextBookmarkIn(at, end)) {
    // Stays at the text's length, thus after the last character, when the bookmark is in another
    // paragraph or body than the line's start. Otherwise the offsets are subtracted: a line at 120
    // and a bookmark at 125 put the mark before character 5.
    std::size_t before = line.text.size();
    if (at.para == line.position.para && at.body == line.position.body)
      before = static_cast<std::size_t>(std::max(0, at.offset - line.position.offset));
    const int x = rect.left + xOffset + line.x + CaretX(line, static_cast<int>(before));
    Line(dc, {x, rect.top}, {x, rect.top + line.height});
    Line(dc, {x, rect.top}, {x + 3, rect.top});
    // Steps past the bookmark just drawn; the search would otherwise find it again and the loop
    // would not end.
    ++at.offset;
  }
}

// Takes one of three ways: a picture slice, a plain line drawn as a single string, or a line split
// into runs. In each of them the line's rectangle must end up fully painted, since PaintColumn
// clears only the space between lines.
void PageRenderer::PaintLine(DrawContext& dc, const LineRecord& line, const Rect& rect, int xOffset,
                             bool bookLine) {
  const int base = xOffset + line.x;
  if (line.flags & LineImage) {
    ImageResult image;
    // The ascent field of a picture slice holds the width limit of its picture.
    const bool shown = scene_.document &&
                       scene_.document->TextFileFor(line.position.body)
                           .GetImage(line.image, dc.Surface(), line.ascent, line.heightLimit,
                                     mapper_.Orientation(), image) &&
                       image.bitmap;
    // A picture that cannot be had leaves its slice blank; the rest of the page is painted as
    // usual.
    if (!shown) {
      Fill(dc, rect);
      return;
    }
    // Clears the strips beside the picture. With a base of 0 or less there is none on the left, as
    // when the picture is wider than the text area.
    if (base > 0) Fill(dc, {rect.left, rect.top, rect.left + base, rect.bottom});
    Fill(dc, {rect.left + base + image.width, rect.top, rect.right, rect.bottom});
    // The height passed is that of the rectangle, not of the picture, and sliceTop picks the first
    // row, so each line shows its own slice even when the column's foot cuts it.
    mapper_.BlitImage(image.height, scene_.client, rect.bottom - rect.top, dc, *image.bitmap,
                      rect.left + base, rect.top, image.width, line.sliceTop);
    return;
  }
  // Lines that are not from the book, such as those of the popup box, are not matched against the
  // reader's highlights.
  const std::vector<HighlightSpan> spans =
      bookLine && scene_.document ? LineHighlightSpans(line, scene_.document->State().Highlights())
                                  : std::vector<HighlightSpan>();
  // The short way needs all three conditions: a span would need its own colours, and a visual
  // order its own direction for each run.
  if ((line.flags & LinePlain) && spans.empty() && line.visual.empty()) {
    dc.SelectStyledFont(0, 0, false);
    const int ascent = dc.FontMetrics().ascent;
    // Text is placed by its top, so the font's ascent is taken from the line's to meet the
    // baseline: line ascent 20 and font ascent 16 start the text 4 pixels below the line's top.
    mapper_.DrawText(rect.left + base, rect.top + line.ascent - ascent, rect, dc, scene_.client,
                     line.text, line.widths, kTextOpaque);
    return;
  }
  PaintRuns(dc, line, rect, base, spans);
}

// Without shaded runs the whole line is cleared once and the text drawn over it. With one, each
// piece is drawn opaquely in its own rectangle, and these must join without gaps from the left
// edge to the right. The caller must have set the page's background as back colour for the first
// case.
void PageRenderer::PaintRuns(DrawContext& dc, const LineRecord& line, const Rect& rect, int base,
                             std::span<const HighlightSpan> spans) {
  const Colour background = PageBackground();
  const std::size_t count = std::min(line.text.size(), line.attrs.size());
  // A run on the selection or on a coloured highlight paints its own background.
  const bool highlighted =
      std::any_of(line.attrs.begin(), line.attrs.begin() + static_cast<std::ptrdiff_t>(count),
                  [](Attr a) { return (a & kAttrHighlight) != 0; }) ||
      std::any_of(spans.begin(), spans.end(),
                  [](const HighlightSpan& s) { return s.colour != HighlightColour::Underline; });
  if (!highlighted) Fill(dc, rect);
  const unsigned options = highlighted ? kTextOpaque | kTextClipped : kTextClipped;
  int x = rect.left + base;
  int previousRight = rect.left;
  const std::vector<Piece> pieces = PiecesOf(line, count, spans);
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const std::size_t i = pieces[p].from;
    const std::size_t end = pieces[p].to;
    const HighlightSpan* on = SpanAt(spans, i);
    // The first character's attribute stands for the whole piece, as PiecesOf splits wherever the
    // attribute changes.
    const Attr attr = line.attrs[i];
    const int width = SumWidths(line, i, end);
    const bool runHighlighted = (attr & kAttrHighlight) != 0;
    const bool filled = on && on->colour != HighlightColour::Underline;
    const bool shaded = runHighlighted || filled;
    // Begins where the last piece ended rather than at x, so the first piece also covers the
    // indent before the text.
    Rect run{previousRight, rect.top, x + width, rect.bottom};
    // An unshaded last piece clears the rest of the line too. A shaded one stops at its text, and
    // the fill after the loop does the remainder.
    if (p + 1 == pieces.size() && !shaded) run.right = rect.right;
    if (p == 0 && shaded && base > 0) {
      // The highlight starts at the text, not at the margin.
      dc.SetBackColour(background);
      Fill(dc, {rect.left, rect.top, x, rect.bottom});
      run.left = x;
    }
    SelectRunFont(dc, attr, false);
    const int colour = AttrColour(attr);
    // Colour number 0 is the ordinary text colour; the others count from kColourHighlight1, so
    // number 3 is kColourHighlight1 + 2.
    Colour ink = colours_.Get(colour == 0 ? kColourText : kColourHighlight1 + colour - 1);
    // The attribute's highlight outranks a coloured span: where both cover a piece, the span's
    // fill is not seen.
    const Colour back = runHighlighted ? colours_.Get(kColourHighlightedBackground)
                        : filled       ? HighlightFill(on->colour, background)
                                       : background;
    // A highlight in the colour of the text (white on black where the page is black on white)
    // shows the text in the page's colour.
    if (runHighlighted && ink == back) ink = background;
    dc.SetTextColour(ink);
    dc.SetBackColour(back);
    // Sets the run's font on the line's common baseline, whatever its size, then moves it up by
    // the shift; a negative shift moves it down.
    const int y = rect.top + line.ascent - dc.FontMetrics().ascent -
                  RunBaselineShift(dc.Cache().BaseSize(), attr);
    // Counts the advances that exist for this piece, which may be fewer than its characters when
    // widths is shorter than the text.
    const std::size_t known = i < line.widths.size() ? std::min(end, line.widths.size()) - i : 0;
    const std::span<const int> advances(line.widths.data() + i, known);
    if (attr & kAttrImage) {
      // The picture stands on the baseline over one space.
      mapper_.DrawText(x, y, run, dc, scene_.client, u" ", advances, options);
      // The character's code is not a letter here but the index of the picture among the
      // paragraph's items.
      DrawInlineImage(dc, line, line.text[i], x, width, rect);
    } else {
      mapper_.DrawText(x, y, run, dc, scene_.client,
                       std::u16string_view(line.text).substr(i, end - i), advances,
                       pieces[p].rightToLeft ? options | kTextRightToLeft : options);
      // In high contrast the colours no longer tell runs apart, so a bar just below the baseline
      // does it.
      if (colours_.HighContrast())
        MarkWithoutColour(dc, attr, {x, rect.top + line.ascent + 1, x + width, rect.bottom}, ink);
    }
    // Only an underlining span gets here. The line goes 2 pixels below the baseline but never
    // under the last row of the rectangle: with ascent 20 in a line of 24 it is at row 22, with
    // ascent 23 at row 23.
    if (on && !filled) {
      const int under = std::min(rect.top + line.ascent + 2, rect.bottom - 1);
      dc.SetPenColour(HighlightInk(on->colour));
      Line(dc, {x, under}, {x + width, under});
    }
    x += width;
    // Takes the piece's painted edge, not x, so that a last piece widened to the right edge leaves
    // nothing for the fill below.
    previousRight = run.right;
  }
  // Also clears the whole line when it has spans but no pieces, since previousRight is then still
  // the left edge.
  if (highlighted && previousRight < rect.right) {
    dc.SetBackColour(background);
    Fill(dc, {previousRight, rect.top, rect.right, rect.bottom});
  }
  // The note mark takes the text's colour: it must show on its own highlight.
  for (const HighlightSpan& span : spans) {
    // Drawn after the runs, whose opaque backgrounds would otherwise cover the marks. Each mark is
    // cut to the line's rectangle.
    if (!span.noteMark) continue;
    dc.SetBackColour(colours_.Get(kColourText));
    Rect mark = NoteMarkRect(line, span, rect.left + base, rect.top);
    mark.right = std::min(mark.right, rect.right);
    mark.bottom = std::min(mark.bottom, rect.bottom);
    Fill(dc, mark);
  }
  // PaintColumn sets these colours once, before its first line, so the next line depends on
  // finding them restored.
  dc.SetTextColour(colours_.Get(kColourText));
  dc.SetBackColour(background);
}

void PageRenderer::DrawInlineImage(DrawContext& dc, const LineRecord& line, int index, int x,
                                   int width, const Rect& rect) {
  if (!scene_.document) return;
  Document& document = *scene_.document;
  const Paragraph paragraph = document.GetParagraph(line.position.body, line.position.para);
  const auto items = paragraph.Items();
  // The index comes out of the text, so it is checked before use; one that fits no item draws
  // nothing but the space already painted.
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
  ImageResult image;
  // The width of the character's advance and the line's height serve as the limits for scaling the
  // picture.
  if (!document.TextFileFor(line.position.body)
           .GetImage(items[static_cast<std::size_t>(index)].target, dc.Surface(), width,
                     line.height, mapper_.Orientation(), image) ||
      !image.bitmap)
    return;
  // Puts the picture's foot on the baseline: with ascent 40 and a picture 30 high its top is 10
  // pixels below the line's.
  mapper_.BlitImage(image.height, scene_.client, image.height, dc, *image.bitmap, x,
                    rect.top + line.ascent - image.height, image.width, 0);
}

// The client rectangle that RepaintLine will touch, empty when there is no such line.
Rect PageRenderer::RepaintLineArea(int column, int k) const {
  const PageGeometry& g = scene_.geometry;
  if (!scene_.formatter || column < 0 || column >= g.columns || k < 0 ||
      k >= scene_.formatter->ColumnLineCount(column))
    return {};
  const auto lines = scene_.formatter->ColumnLines(column);
  const int top = lines[static_cast<std::size_t>(k)].y;
  Rect area{column * g.columnWidth, top, (column + 1) * g.columnWidth,
            top + lines[static_cast<std::size_t>(k)].height};
  // The last line of a column answers for the space down to the window's foot. With the gauge
  // shown the area also spans the page's full width, because RepaintLine then repaints the gauge
  // as well.
  if (k == static_cast<int>(lines.size()) - 1) {
    area.bottom = g.clientHeight;
    if (g.gaugeVisible) area.left = 0, area.right = std::max(area.right, g.pageWidth);
  }
  return area;
}

// Redraws one line without a full page update, with its bookmark marks and, if asked, an underline
// in the given colour.
void PageRenderer::RepaintLine(DrawingSurface& surface, int column, int k, Colour underline) {
  const Rect area = RepaintLineArea(column, k);
  if (area.IsEmpty()) return;
  const PageGeometry& g = scene_.geometry;
  const auto lines = scene_.formatter->ColumnLines(column);
  const LineRecord& line = lines[static_cast<std::size_t>(k)];
  int base = g.margin;
  // The column is given no real foot here, so the line keeps its full height.
  const Rect rect = LineArea(
      line, {column * g.columnWidth, 0, (column + 1) * g.columnWidth, INT_MAX}, g.margin, base);
  DrawContext dc(surface, cache_);
  dc.SetTextColour(colours_.Get(kColourText));
  dc.SetBackColour(PageBackground());
  PaintLine(dc, line, rect, base);
  dc.SetPenColour(colours_.Get(kColourBookmarkTick));
  const FilePos& end = k + 1 < static_cast<int>(lines.size())
                           ? lines[static_cast<std::size_t>(k) + 1].position
                           : PositionAfterColumn(*scene_.formatter, column);
  PaintBookmarkMarks(dc, line, rect, base, end);
  // Comes after the text and the marks, on the last pixel row of the line, so neither covers it.
  if (underline != kNoUnderline) {
    dc.SetPenColour(underline);
    Line(dc, {rect.left, rect.bottom - 1}, {rect.right, rect.bottom - 1});
  }
  if (k == static_cast<int>(lines.size()) - 1) {
    Fill(dc, {rect.left, rect.bottom, rect.right, g.clientHeight});
    if (g.gaugeVisible) {
      UpdateGauge();
      PaintGauge(dc, g.GaugeRect());
    }
  }
  dc.Close();
}

// Turns a position into a character count from the start of its body: a paragraph starting at 5000
// and offset 12 give 5012. There must be a document; callers check for it.
int PageRenderer::CharacterPosition(const FilePos& pos) const {
  TextFile& text = scene_.document->TextFileFor(pos.body);
  return text.ParagraphStart(pos.body, pos.para) + pos.offset;
}

// Collects a fresh reading and hands it to ApplyGaugeReading, whose answer is returned. With no
// formatter or no document the gauge stays as it was and the result is false.
bool PageRenderer::UpdateGauge() {
  if (!scene_.formatter || !scene_.document) return false;
  Book& document = *scene_.document;
  const FilePos start = scene_.formatter->PageStart();
  const FilePos end = scene_.formatter->PageEnd();
  TextFile& text = document.TextFileFor(start.body);
  const int items = scene_.gauge.items;
  GaugeReading reading;
  reading.body = start.body;
  reading.length = text.EndPosition(start.body);
  reading.pageStartParagraph = text.ParagraphStart(start.body, start.para);
  // The end of the page counts as read, not its start.
  reading.read = CharacterPosition(end);
  if (items & kProgressChapterTitle) {
    const BookState& state = document.State();
    const int i = state.Find(start, FindMode::SectionBefore);
    // The section found may lie in another body; its title would be wrong for this page and is not
    // taken.
    if (i >= 0 && i < state.EntryCount() && state.Entry(i).pos.body == start.body)
      reading.title = state.EntryText(i, &document);
  }
  // Whole seconds from milliseconds, truncated: 2500 gives 2.
  reading.speed = scene_.autoscrollDelay / 1000;
  // A hidden clock keeps the value the gauge already has.
  reading.clock = (items & kProgressTime) && sources_.clock ? sources_.clock() : scene_.gauge.clock;
  // Reading the battery costs a few file reads; only do it when the item is shown.
  reading.battery =
      (items & kProgressBattery) && sources_.battery ? sources_.battery() : scene_.gauge.battery;
  return ApplyGaugeReading(scene_.gauge, reading);
}

// Lays the right-hand items from the right edge inwards, then gives what is left to the title or,
// without one, to the bar. Both of them read gauge.rightWidth, so the items must come first.
void PageRenderer::PaintGauge(DrawContext& dc, const Rect& rect) {
  GaugeState& gauge = scene_.gauge;
  dc.SelectFont(false, kGaugeFontSize, kFontInterfaceText);
  dc.SetOpaqueBackground(true);
  dc.SetBackColour(PageBackground());
  Fill(dc, rect);
  gauge.rightWidth = 0;
  for (const std::u16string& text : GaugeRightItems(gauge, scene_.autoscrollOn)) {
    int w = dc.MeasureText(text, rect.Width(), {}).width;
    if (gauge.rightWidth > 0) w += 3;
    // With the right edge at 600, a first item 30 wide starts at 569. A second one 20 wide counts
    // as 23 and starts at 546, which leaves a gap of 3 pixels before the first.
    const int x = rect.right - gauge.rightWidth - w - 1;
    const Rect clip{x, rect.top - 2, rect.right - gauge.rightWidth - 1, rect.bottom};
    mapper_.DrawText(x, rect.top - 2, clip, dc, scene_.client, text, {},
                     kTextOpaque | kTextClipped);
    gauge.rightWidth += w;
  }
  if (PaintTitle(dc, rect)) return;
  PaintBar(dc, rect);
}

// Returns whether the title takes the place of the bar, which is so even when it had to be
// shortened to nothing.
bool PageRenderer::PaintTitle(DrawContext& dc, const Rect& rect) {
  const GaugeState& gauge = scene_.gauge;
  if (!(gauge.items & kProgressChapterTitle) || gauge.title.empty()) return false;
  const Rect box{rect.left + 3, rect.top - 2, rect.right - gauge.rightWidth - 2, rect.bottom};
  dc.SelectFont(true, kGaugeFontSize, kFontInterfaceText);
  std::u16string text = gauge.title;
  const int fit = dc.MeasureText(text, box.Width(), {}).fit;
  if (fit < static_cast<int>(text.size())) {
    const std::u16string ellipsis(1, kEllipsis);
    const int ellipsisWidth = dc.MeasureText(ellipsis, 0x7FFFFFFF, {}).width;
    // Measures again with the ellipsis taken off the room: in a box of 100 with an ellipsis of 8
    // the title may fill 92. If not one character fits, the ellipsis is dropped too.
    const int kept = dc.MeasureText(text, box.Width() - ellipsisWidth, {}).fit;
    text = kept > 0 ? text.substr(0, static_cast<std::size_t>(kept)) + ellipsis : u"";
  }
  dc.SelectFont(false, kGaugeFontSize, kFontInterfaceText);
  mapper_.DrawText(box.left, box.top, box, dc, scene_.client, text, {}, kTextOpaque | kTextClipped);
  return true;
}

void PageRenderer::PaintBar(DrawContext& dc, const Rect& rect) {
  const GaugeState& gauge = scene_.gauge;
  const int L = rect.left;
  const int y0 = rect.top + 2;
  const int right = rect.right - gauge.rightWidth;
  // The track keeps 14 pixels free at each end for the end pieces. From 0 to 548 its length is
  // 520, and with a quarter of the book read it is filled from 14 to 144.
  const int len = right - L - 28;
  // A stale read count (kept while the dictionary is shown) must not run past the track.
  const int filled = gauge.length == 0
                         ? len
                         : std::clamp(MulDiv(len, gauge.read, gauge.length), 0, std::max(len, 0));
  dc.SetPenColour(colours_.Get(kColourGauge));
  Line(dc, {L + 14, y0 + 1}, {L + 14 + filled, y0 + 1});
  Line(dc, {L + 14, y0 + 3}, {L + 14 + filled, y0 + 3});
  dc.SetPenColour(colours_.Get(kColourSectionTick));
  Line(dc, {L + 3, y0 + 2}, {right - 3, y0 + 2});
  // The short and tall strokes build an end piece on each side, the right one mirroring the left.
  for (int x : {L + 4, L + 7, right - 8, right - 5}) Line(dc, {x, y0 + 1}, {x, y0 + 4});
  for (int x : {L + 5, L + 8, right - 9, right - 6}) Line(dc, {x, y0}, {x, y0 + 5});
  // Ticks are placed by dividing by the length, so a length of 0 must not get there.
  if (gauge.length != 0) PaintTicks(dc, rect, len);
}

// Marks headings and bookmarks on the track. GaugeTickLimits decides from their numbers and the
// gauge's width which kinds are drawn.
void PageRenderer::PaintTicks(DrawContext& dc, const Rect& rect, int len) {
  if (!scene_.document || !scene_.formatter) return;
  const BookState& state = scene_.document->State();
  const GaugeTicks ticks = GaugeTickLimits(state.EntryCount(), state.TopLevelCount(),
                                           state.BookmarkCount(), rect.Width());
  if (!ticks.Any()) return;
  const int body = scene_.formatter->PageStart().body;
  const int y0 = rect.top + 2;
  const int length = scene_.gauge.length;
  for (const ContentsEntry& entry : state.Entries()) {
    // Positions on the track count within one body, so entries of the others have no place on it.
    if (entry.pos.body != body) continue;
    const bool bookmark = entry.IsBookmark();
    const bool sub = !bookmark && entry.level > 0;
    if (bookmark ? !ticks.bookmarks : sub ? !ticks.subHeadings : !ticks.topLevel) continue;
    // The same scale as the filled part of the bar, so a tick is reached by it when the reader
    // gets to that entry.
    const int x = rect.left + 14 + MulDiv(len, CharacterPosition(entry.pos), length);
    dc.SetPenColour(colours_.Get(bookmark ? kColourBookmarkTick : kColourSectionTick));
    if (sub)
      Line(dc, {x, y0 + 1}, {x, y0 + 4});
    else
      Line(dc, {x, y0}, {x, y0 + 5});
    // Where the ticks share one colour a bookmark's flies a flag, as its mark on the page does.
    if (bookmark && colours_.HighContrast()) Line(dc, {x, y0}, {x + 3, y0});
  }
}

void PageRenderer::RepaintGauge(DrawingSurface& surface) {
  if (!scene_.geometry.gaugeVisible) return;
  DrawContext dc(surface, cache_);
  UpdateGauge();
  PaintGauge(dc, scene_.geometry.GaugeRect());
  dc.Close();
}

// The text starts 2 pixels inside, but the clip is the whole box, so the opaque drawing also
// paints the box's background.
void PageRenderer::PaintInputBox(DrawContext& dc, std::u16string_view text, const Rect& box) {
  dc.SelectStyledFont(kInputFontStep, kFontBold, false);
  dc.SetBackColour(colours_.Get(kColourUserInputBackground));
  dc.SetTextColour(colours_.Get(kColourUserInput));
  mapper_.DrawText(box.left + 2, box.top + 2, box, dc, scene_.client, text, {},
                   kTextOpaque | kTextClipped);
}

// Must measure with the font PaintInputBox draws with. The text has to fit entirely and stay
// narrower than the box: in one of 200 pixels a width of 199 is accepted and 200 is not.
bool PageRenderer::InputBoxAccepts(DrawingSurface& surface, std::u16string_view text) const {
  const int width = scene_.inputBox.Width();
  DrawContext dc(surface, cache_);
  dc.SelectStyledFont(kInputFontStep, kFontBold, false);
  const TextExtent extent = dc.MeasureText(text, width, {});
  return extent.fit == static_cast<int>(text.size()) && extent.width < width;
}

void PageRenderer::PaintPopupBox(DrawContext& dc, const Rect& update, const Rect& box,
                                 std::span<const LineRecord> lines) {
  dc.SetPenColour(colours_.Get(kColourText));
  // Right and bottom lie just outside a rectangle, hence the - 1. The first corner is repeated to
  // close the frame.
  const Point frame[] = {{box.left, box.top},
                         {box.right - 1, box.top},
                         {box.right - 1, box.bottom - 1},
                         {box.left, box.bottom - 1},
                         {box.left, box.top}};
  mapper_.DrawPolyline(frame, dc, scene_.client);
  const Rect inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  // Only fills the parameter: with marks switched off PaintColumn does not look at it.
  const FilePos after = lines.empty() ? FilePos{} : lines.back().position;
  PaintColumn(dc, update, inner, lines, after, 2, false, false);
}

}  // namespace tovin
