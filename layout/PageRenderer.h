#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "core/FilePos.h"
#include "layout/LineRecord.h"
#include "layout/PageScene.h"
#include "layout/TableRule.h"
#include "platform/DrawingSurface.h"

namespace tovin {

class ColorProfile;
class CoordinateMapper;
class DrawContext;
class FontCache;
struct HighlightSpan;

// Where the gauge's clock and battery come from: the local time (hour * 256 + minute) and the
// battery state (percent, 101 on mains, -1 unknown).
struct GaugeSources {
  std::function<int()> clock;
  std::function<int()> battery;

  // The local clock and the kernel's power supply folder.
  static GaugeSources System();
};

// The colour the underline of RepaintLine takes when there is none.
inline constexpr Colour kNoUnderline = 0xFF000000;

// Paints the reading view in page coordinates of the unrotated page, mapped onto the window by
// the view's coordinate mapper: the columns of the laid-out page, bookmark marks, the progress
// bar, the typed-text box and the pop-up box. Every pixel of an update area is painted by an
// opaque fill, an opaque text output or a picture copy; nothing erases the background first.
// It keeps no state of its own: the gauge values live in the scene.
class PageRenderer {
 public:
  PageRenderer(PageScene& scene, const CoordinateMapper& mapper, GaugeSources sources,
               FontCache& cache, const ColorProfile& colours);

  // Paints the part of the page under a window rectangle.
  void PaintPage(DrawingSurface& surface, const Rect& windowUpdate);
  // One column's lines from its top, then the background below them. after is the position
  // following the column's last line (where its bookmark marks stop). Lines that are not the
  // book's (bookLines false: a pop-up box) show no highlights.
  void PaintColumn(DrawContext& dc, const Rect& update, const Rect& column,
                   std::span<const LineRecord> lines, const FilePos& after, int xOffset,
                   bool drawMarks, bool bookLines = true);
  // A line with the book's highlights under its text (bookLine), or without.
  void PaintLine(DrawContext& dc, const LineRecord& line, const Rect& rect, int xOffset,
                 bool bookLine = true);
  // The tables' areas of one column (cleared before its lines are drawn) or their frames
  // (drawn after them in the text colour).
  void PaintTables(DrawContext& dc, const Rect& update, const Rect& column,
                   std::span<const TableRule> rules, int index, int xOffset, bool areas);
  // A tick at every bookmark from the line's position up to end.
  void PaintBookmarkMarks(DrawContext& dc, const LineRecord& line, const Rect& rect, int xOffset,
                          const FilePos& end);
  // Repaints line k of a column (autoscroll), with an underline unless kNoUnderline; the last
  // line of a column also clears the column below it and repaints the gauge. Nothing for
  // indexes out of range.
  void RepaintLine(DrawingSurface& surface, int column, int k, Colour underline);
  // The page area RepaintLine paints; empty for indexes out of range.
  Rect RepaintLineArea(int column, int k) const;

  // Reads every gauge value; true when a value of a shown item changed.
  bool UpdateGauge();
  void PaintGauge(DrawContext& dc, const Rect& rect);
  // Updates and paints the gauge on its own.
  void RepaintGauge(DrawingSurface& surface);

  void PaintInputBox(DrawContext& dc, std::u16string_view text, const Rect& box);
  // Whether a typed text (the string with the new character appended) still fits into the box.
  bool InputBoxAccepts(DrawingSurface& surface, std::u16string_view text) const;
  void PaintPopupBox(DrawContext& dc, const Rect& update, const Rect& box,
                     std::span<const LineRecord> lines);

  // The page background: black behind a picture book, else "Background".
  Colour PageBackground() const;

 private:
  // Where a line is drawn in its column; base receives the x offset its x counts from there.
  static Rect LineArea(const LineRecord& line, const Rect& column, int xOffset, int& base);
  void PaintRuns(DrawContext& dc, const LineRecord& line, const Rect& rect, int base,
                 std::span<const HighlightSpan> spans);
  void DrawInlineImage(DrawContext& dc, const LineRecord& line, int index, int x, int width,
                       const Rect& rect);
  void Fill(DrawContext& dc, const Rect& rect);
  // What the "High contrast" profile draws under a run at the top of below, where its one ink
  // would lose what colour told: a thick underline for the underlined (links), a thin one for
  // the coloured.
  void MarkWithoutColour(DrawContext& dc, Attr attr, const Rect& below, Colour ink);
  void Line(DrawContext& dc, Point from, Point to);
  void PaintBar(DrawContext& dc, const Rect& rect);
  void PaintTicks(DrawContext& dc, const Rect& rect, int length);
  bool PaintTitle(DrawContext& dc, const Rect& rect);
  int CharacterPosition(const FilePos& pos) const;

  PageScene& scene_;
  const CoordinateMapper& mapper_;
  GaugeSources sources_;
  FontCache& cache_;
  const ColorProfile& colours_;
};

}  // namespace tovin
