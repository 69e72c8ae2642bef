#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "layout/FontCache.h"
#include "platform/DrawingSurface.h"

namespace tovin {

// Height and ascent of the selected font, as line layout uses them.
struct LineMetrics {
  int height = 0;  // ascent + descent + external leading
  int ascent = 0;

  friend bool operator==(const LineMetrics&, const LineMetrics&) = default;
};

// One paint or measuring pass on a surface: selects fonts through the font cache, sends colours
// and pens only when they change, and puts back what it changed when it closes (at the latest
// when it is destroyed, so an early end of the work still releases everything).
class DrawContext {
 public:
  // Opens with transparent background, the "Text" colour of the current profile for text and
  // its "Background" colour for the background.
  explicit DrawContext(DrawingSurface& surface, FontCache& cache = FontCache::Instance());
  ~DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  // Restores the font and pen found at opening and releases the font to the cache.
  void Close();

  DrawingSurface& Surface() { return surface_; }
  FontCache& Cache() { return cache_; }

  void SetTextColour(Colour colour);
  void SetBackColour(Colour colour);
  void SetPenColour(Colour colour);
  Colour TextColour() const { return textColour_; }
  Colour BackColour() const { return backColour_; }
  Colour PenColour() const { return penColour_; }
  void SetOpaqueBackground(bool opaque) { surface_.SetOpaqueBackground(opaque); }

  // Horizontal pixels per inch, read once.
  int DpiX();

  // Selects the font of this size and request flags; unrotated fonts measure, rotated ones
  // (with the cache's rotation as escapement) draw. With "FontBold" on, every request without
  // kFontNeverBold is bold.
  void SelectFont(bool unrotated, int size, std::uint32_t flags);
  // The same at the base size plus step.
  void SelectStyledFont(int step, std::uint32_t flags, bool unrotated);
  // The selected font's entry, or nullptr before the first selection.
  const FontEntry* SelectedFont() const { return entry_; }

  // Height and ascent of the selected font, cached in its entry.
  LineMetrics FontMetrics();
  // Width of "-" in the selected font, cached in its entry.
  int HyphenWidth();
  // Measures a run in the selected font (see DrawingSurface::MeasureText).
  TextExtent MeasureText(std::u16string_view text, int maxExtent, std::span<int> extents);

 private:
  DrawingSurface& surface_;
  FontCache& cache_;
  FontEntry* entry_ = nullptr;  // the font asked for last
  FontEntry* shown_ = nullptr;  // the font selected on the surface; differs when that failed
  const SurfaceFont* savedFont_ = nullptr;
  bool fontChanged_ = false;
  Colour savedPen_ = 0;
  bool penChanged_ = false;
  Colour textColour_ = 0;
  Colour backColour_ = 0;
  Colour penColour_ = 0;
  int dpiX_ = 0;
};

}  // namespace tovin
