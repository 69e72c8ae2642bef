/*
 * Tracks the font and colours of one drawing pass so that unchanged settings are not sent to the
 * surface again. SelectFont takes entries from the font cache and counts this context's references
 * to them; measurements go back into the entry for later passes. Close puts the surface back
 * before it gives the references up.
 */
#include "layout/DrawContext.h"

#include "settings/ColorProfile.h"

namespace tovin {

DrawContext::DrawContext(DrawingSurface& surface, FontCache& cache)
    : surface_(surface), cache_(cache) {
  const ColorProfile& colours = ColorProfile::Instance();
  surface_.SetOpaqueBackground(false);
  textColour_ = colours.Get(kColourText);
  backColour_ = colours.Get(kColourBackground);
  // Sent without a comparison, so that the stored colours match the surface from the start; the
  // setters rely on that to skip repeats.
  surface_.SetTextColour(textColour_);
  surface_.SetBackColour(backColour_);
}

DrawContext::~DrawContext() { Close(); }

void DrawContext::Close() {
  // The old font goes back first, since Release may delete the entry that owns the selected one.
  if (fontChanged_) surface_.SelectFont(savedFont_);
  if (penChanged_) surface_.SetPenColour(penColour_ = savedPen_);
  fontChanged_ = penChanged_ = false;
  // When both pointers name one entry, the context holds a single reference to it, so it is
  // released once. Clearing them makes a second Close harmless.
  if (shown_ != entry_) cache_.Release(shown_);
  cache_.Release(entry_);
  entry_ = shown_ = nullptr;
}

void DrawContext::SetTextColour(Colour colour) {
  if (colour == textColour_) return;
  textColour_ = colour;
  surface_.SetTextColour(colour);
}

void DrawContext::SetBackColour(Colour colour) {
  if (colour == backColour_) return;
  backColour_ = colour;
  surface_.SetBackColour(colour);
}

void DrawContext::SetPenColour(Colour colour) {
  if (colour == penColour_) return;
  if (!penChanged_) {
    savedPen_ = surface_.PenColour();
    penChanged_ = true;
  }
  penColour_ = colour;
  surface_.SetPenColour(colour);
}

int DrawContext::DpiX() {
  if (dpiX_ == 0) dpiX_ = surface_.PixelsPerInch();
  return dpiX_;
}

void DrawContext::SelectFont(bool unrotated, int size, std::uint32_t flags) {
  if (cache_.AllBold() && !(flags & kFontNeverBold)) flags |= kFontBold;
  const int escapement = unrotated ? 0 : cache_.Rotation();
  // Flags are compared after bold is forced, as the entry stores them. An entry dropped by
  // FontCache::Clear is no longer valid and is fetched anew even for the same key.
  if (entry_ && entry_->valid && entry_->size == size && entry_->flags == flags &&
      entry_->escapement == escapement)
    return;
  // The font on the surface keeps its reference until another font replaces it there, so that
  // the cache never frees a font that is still selected.
  if (entry_ != shown_) cache_.Release(entry_);
  entry_ = cache_.Acquire(surface_, size, flags, escapement);
  // Happens when font A is shown, B could not be created and A is asked for again: A still has
  // this context's reference, so it must not gain a second.
  if (entry_ == shown_) return;
  ++entry_->references;
  // The surface keeps showing the previous font, and shown_ keeps its reference.
  if (!entry_->font) return;
  const SurfaceFont* previous = surface_.SelectFont(entry_->font.get());
  if (!fontChanged_) {
    savedFont_ = previous;
    fontChanged_ = true;
  }
  FontEntry* replaced = shown_;
  shown_ = entry_;
  cache_.Release(replaced);
}

void DrawContext::SelectStyledFont(int step, std::uint32_t flags, bool unrotated) {
  SelectFont(unrotated, cache_.BaseSize() + step, flags);
}

LineMetrics DrawContext::FontMetrics() {
  // Without an entry there is nowhere to keep the metrics, so they are read at each call.
  if (!entry_) {
    TextMetrics metrics = surface_.GetTextMetrics();
    return {metrics.Height(), metrics.ascent};
  }
  if (entry_->lineHeight < 0) {
    TextMetrics metrics = surface_.GetTextMetrics();
    entry_->lineHeight = metrics.Height();
    entry_->ascent = metrics.ascent;
  }
  return {entry_->lineHeight, entry_->ascent};
}

int DrawContext::HyphenWidth() {
  if (entry_ && entry_->hyphenWidth >= 0) return entry_->hyphenWidth;
  int extent = 0;
  const int width = surface_.MeasureText(u"-", kNoExtentLimit, {&extent, 1}).width;
  if (entry_) entry_->hyphenWidth = width;
  return width;
}

TextExtent DrawContext::MeasureText(std::u16string_view text, int maxExtent,
                                    std::span<int> extents) {
  return surface_.MeasureText(text, maxExtent, extents);
}

}  // namespace tovin
