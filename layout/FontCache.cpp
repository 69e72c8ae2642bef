/*
 * Hands out shared font entries by key and keeps recently dropped fonts for reuse. Acquire
 * searches the entry list, then refills or adds an entry, trying the retired fonts before asking
 * the surface for a new one. It counts no reference: a caller that keeps the entry raises the
 * count itself and pairs that with Release, which trims the list.
 */
#include "layout/FontCache.h"

#include <algorithm>

#include "platform/DesktopFonts.h"

namespace tovin {

namespace {

constexpr std::size_t kMaxFaceLength = 31;
// Fonts kept beyond the entries: a turned page of every look needs about a dozen.
constexpr std::size_t kRetiredFonts = 32;

FontQuality QualityFor(int smoothing) {
  switch (smoothing) {
    case 1:
      return FontQuality::ClearType;
    case 2:
      return FontQuality::Antialiased;
    default:
      return FontQuality::NonAntialiased;
  }
}

}  // namespace

FontCache::~FontCache() { Clear(); }

FontCache& FontCache::Instance() {
  static FontCache* cache = new FontCache;
  return *cache;
}

void FontCache::Configure(int smoothing, std::u16string_view face, int baseSize, bool allBold,
                          int rotation) {
  // Face and smoothing are not in an entry's key, so without clearing, Acquire would go on
  // returning fonts of the old settings.
  if (face != face_ || smoothing != smoothing_) Clear();
  smoothing_ = smoothing;
  face_ = std::u16string(face);
  baseSize_ = baseSize;
  allBold_ = allBold;
  rotation_ = rotation;
}

void FontCache::Configure(const DisplayOptions& options) {
  Configure(options.clearType, options.fontFace, options.fontSize, options.bold != 0,
            options.orientation);
}

void FontCache::SetCapacity(int capacity) {
  if (capacity > 0 && capacity < 100) capacity_ = capacity;
}

FontRequest FontCache::RequestFor(int size, std::uint32_t flags, int escapement) const {
  FontRequest request;
  request.height = size;
  request.escapement = escapement;
  request.weight = (flags & kFontBold) ? 700 : 400;
  request.italic = (flags & kFontItalic) != 0;
  request.underline = (flags & kFontUnderline) != 0;
  request.strikeOut = (flags & kFontStrike) != 0;
  request.smallCaps = (flags & kFontSmallCaps) != 0;
  request.quality = QualityFor(smoothing_);
  if (flags & kFontInterface) {
    request.face = u"Tahoma";
  } else if (flags & kFontMonospace) {
    request.face = DesktopMonospaceFace().substr(0, kMaxFaceLength);
  } else if (flags & kFontSymbol) {
    request.face = u"NewtonUni";
    // The entry is still keyed by the size asked for: size 12 makes a request of height 14 under
    // key 12.
    request.height = size + 2;
  } else {
    request.face = face_.substr(0, kMaxFaceLength);
  }
  return request;
}

FontEntry* FontCache::TakeReusableEntry() {
  // A count above 1 means a context still holds the front entry. Acquire then adds a new one, so
  // the list can outgrow its capacity until Release trims it.
  if (entries_.empty() || entries_.size() < static_cast<std::size_t>(capacity_) ||
      entries_.front()->references > 1)
    return nullptr;
  FontEntry* entry = entries_.front();
  entries_.erase(entries_.begin());
  Retire(std::move(entry->font));
  entry->lineHeight = entry->ascent = entry->hyphenWidth = -1;
  entry->valid = false;
  return entry;
}

FontEntry* FontCache::Acquire(DrawingSurface& surface, int size, std::uint32_t flags,
                              int escapement) {
  auto hit = std::find_if(entries_.begin(), entries_.end(), [&](const FontEntry* e) {
    return e->size == size && e->flags == flags && e->escapement == escapement;
  });
  if (hit != entries_.end()) {
    FontEntry* entry = *hit;
    // Moves the hit to the back and shifts the later ones forward, so the front stays the least
    // recently used.
    std::rotate(hit, hit + 1, entries_.end());
    return entry;
  }
  FontEntry* entry = TakeReusableEntry();
  if (!entry) entry = new FontEntry;
  entries_.push_back(entry);
  entry->font = FontFor(surface, RequestFor(size, flags, escapement));
  entry->size = size;
  entry->flags = flags;
  entry->escapement = escapement;
  entry->valid = true;
  return entry;
}

void FontCache::Retire(std::unique_ptr<SurfaceFont> font) {
  if (!font) return;
  if (retired_.size() >= kRetiredFonts) retired_.erase(retired_.begin());
  retired_.push_back(std::move(font));
}

// The whole request must match, and a kept font is moved out of the retired list, so it has one
// owner at a time.
std::unique_ptr<SurfaceFont> FontCache::FontFor(DrawingSurface& surface,
                                                const FontRequest& request) {
  auto kept = std::find_if(retired_.begin(), retired_.end(),
                           [&](const auto& font) { return font->Request() == request; });
  if (kept == retired_.end()) return surface.CreateFont(request);
  std::unique_ptr<SurfaceFont> font = std::move(*kept);
  retired_.erase(kept);
  return font;
}

void FontCache::Unreference(FontEntry* entry) {
  if (--entry->references <= 0) delete entry;
}

void FontCache::Release(FontEntry* entry) {
  if (!entry) return;
  // Clear has already dropped the list's reference to such an entry, so the last context to let go
  // deletes it.
  if (std::find(entries_.begin(), entries_.end(), entry) == entries_.end()) {
    Unreference(entry);
    return;
  }
  // The last reference belongs to the list and is kept here.
  if (entry->references <= 1) return;
  --entry->references;
  // Stops at the first entry still held, even above capacity. The font is retired before the count
  // falls from 1 to 0 and the entry is deleted.
  while (entries_.size() > static_cast<std::size_t>(capacity_) &&
         entries_.front()->references == 1) {
    FontEntry* first = entries_.front();
    entries_.erase(entries_.begin());
    Retire(std::move(first->font));
    Unreference(first);
  }
}

void FontCache::Clear() {
  retired_.clear();
  std::vector<FontEntry*> entries;
  entries.swap(entries_);
  // Entries a context holds survive with their fonts, marked invalid; the others are deleted at
  // once.
  for (FontEntry* entry : entries) {
    entry->valid = false;
    Unreference(entry);
  }
}

}  // namespace tovin
