#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/DrawingSurface.h"

namespace tovin {

class ListBoxModel;

// The icons of an image list, drawn where the list control asks.
class ListImages {
 public:
  virtual ~ListImages() = default;
  virtual int Width() const = 0;
  virtual void Draw(int index, int x, int y) = 0;
};

// How a row's main text falls onto its two lines: line 1 is the text's first line1 characters,
// line 2 the line2Length characters from line2Start, followed by "..." when the rest is cut.
struct RowTextLines {
  std::size_t line1 = 0;
  std::size_t line2Start = 0;
  std::size_t line2Length = 0;
  bool ellipsis = false;
};

// fit answers how many leading characters of a text fit a width.
using FitCount = std::function<std::size_t(std::u16string_view text, int width)>;

// Line 1 breaks at the first CR or LF that fits, else after the last white space before the
// first character that does not fit (or at it, in a word wider than the line), and drops its
// trailing white space; line 2 starts after the white space that follows and ends with the
// ellipsis when the rest does not fit.
RowTextLines WrapRowText(std::u16string_view text, int width1, int width2, int ellipsisWidth,
                         const FitCount& fit);

// Paints the list control's rows: two lines each, the tree glyph and the icon after the level's
// indent, the second text right-aligned on line 2, the current row highlighted and the others
// in alternating colours. Only the rows the update rectangle touches are drawn, and only their
// texts are fetched.
class ListBoxPainter {
 public:
  // The control's font: "Tahoma", bold, 11 points at 96 pixels per inch.
  explicit ListBoxPainter(DrawingSurface& measuring);
  ~ListBoxPainter();

  int LineHeight() const { return lineHeight_; }
  // glyphs is the expand glyph list, used once the model has its tree flag; items the icons.
  void Paint(DrawingSurface& surface, ListBoxModel& model, const Rect& client, const Rect& update,
             ListImages* items, ListImages* glyphs) const;

 private:
  void PaintRow(DrawingSurface& surface, ListBoxModel& model, int row, const Rect& area,
                ListImages* items, ListImages* glyphs) const;

  std::unique_ptr<SurfaceFont> font_;
  int lineHeight_ = 13;
  int ellipsisWidth_ = 0;
};

}  // namespace tovin
