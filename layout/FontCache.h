#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DrawingSurface.h"
#include "settings/DisplayOptions.h"

namespace tovin {

// Request flags of a font: the style bits carry the values of the attribute word.
inline constexpr std::uint32_t kFontBold = 0x40;
inline constexpr std::uint32_t kFontItalic = 0x80;
inline constexpr std::uint32_t kFontSymbol = 0x100;
inline constexpr std::uint32_t kFontUnderline = 0x400;
inline constexpr std::uint32_t kFontStrike = 0x40000;
inline constexpr std::uint32_t kFontMonospace = 0x80000;  // the desktop's monospace face
inline constexpr std::uint32_t kFontSmallCaps = 0x100000;
inline constexpr std::uint32_t kFontNeverBold = 0x10000;
inline constexpr std::uint32_t kFontInterface = 0x20000;
// Gauge and other interface text: the interface face, never made bold.
inline constexpr std::uint32_t kFontInterfaceText = kFontNeverBold | kFontInterface;

// One cached font. The cache holds one reference while the entry is in its list, and every
// context that has the font selected holds one more.
struct FontEntry {
  std::unique_ptr<SurfaceFont> font;  // null when the font could not be created
  int size = 0;                       // character height as requested
  std::uint32_t flags = 0;            // after forcing bold
  int escapement = 0;
  int references = 1;
  int lineHeight = -1;  // metrics are read once per font, -1 until then
  int ascent = -1;
  int hyphenWidth = -1;
  bool valid = false;
};

// The process-wide cache of fonts, keyed by (size, flags, escapement), least recently used
// first, together with the display settings every font depends on. The fonts of entries it lets
// go are kept a while longer, so that a page of more looks than entries (and a turned page,
// measured in unrotated fonts and drawn in turned ones) does not make its fonts anew, with all
// they learnt of their glyphs, on every line.
class FontCache {
 public:
  FontCache() = default;
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The one cache of the program. It is never destroyed, so no font outlives the toolkit that
  // made it at exit.
  static FontCache& Instance();

  // A change of face (compared exactly) or smoothing drops every font; size, bold and rotation
  // are part of the key and keep them.
  void Configure(int smoothing, std::u16string_view face, int baseSize, bool allBold, int rotation);
  // The font settings of the display options.
  void Configure(const DisplayOptions& options);
  // Accepts 1..99; any other value is ignored.
  void SetCapacity(int capacity);

  // The entry for the key, most recently used from now on; a miss creates the font on the
  // surface, reusing the least recently used entry when the cache is full and no context has it.
  FontEntry* Acquire(DrawingSurface& surface, int size, std::uint32_t flags, int escapement);
  // Drops a context's reference, then trims the cache back to its capacity.
  void Release(FontEntry* entry);
  // Forgets every font; contexts keep the fonts they hold until they let them go.
  void Clear();

  int Capacity() const { return capacity_; }
  const std::u16string& Face() const { return face_; }
  int BaseSize() const { return baseSize_; }
  bool AllBold() const { return allBold_; }
  int Smoothing() const { return smoothing_; }
  int Rotation() const { return rotation_; }
  // Least recently used first.
  const std::vector<FontEntry*>& Entries() const { return entries_; }

  // The request the cache makes for a key (exposed so surfaces and tests agree on it).
  FontRequest RequestFor(int size, std::uint32_t flags, int escapement) const;

 private:
  static void Unreference(FontEntry* entry);
  FontEntry* TakeReusableEntry();
  void Retire(std::unique_ptr<SurfaceFont> font);
  // The font of a request made before, or a new one.
  std::unique_ptr<SurfaceFont> FontFor(DrawingSurface& surface, const FontRequest& request);

  std::vector<FontEntry*> entries_;
  std::vector<std::unique_ptr<SurfaceFont>> retired_;  // least recently let go first
  int capacity_ = 6;
  std::u16string face_ = u"Tahoma";
  int baseSize_ = 12;
  bool allBold_ = false;
  int smoothing_ = 0;
  int rotation_ = 0;
};

}  // namespace tovin
