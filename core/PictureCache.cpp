#include "core/PictureCache.h"

#include <algorithm>

namespace tovin {

namespace {

bool Fits(int size, int oldLimit, int newLimit) {
  return oldLimit == newLimit || (size < oldLimit && size < newLimit);
}

// A picture below both limits it was decoded for was not scaled, so every request it fits gets
// the same picture. Inline pictures need this: layout asks with the room left on the line, the
// renderer with the picture's own width.
bool Unscaled(const DecodedImage& picture, int oldWidth, int oldHeight, int newWidth,
              int newHeight) {
  return picture.width < oldWidth && picture.height < oldHeight && picture.width <= newWidth &&
         picture.height <= newHeight;
}

}  // namespace

PictureCache::PictureCache(int entries)
    : entries_(static_cast<std::size_t>(std::max(entries, 1))) {}

PictureCache::Entry& PictureCache::EntryFor(std::u16string_view name) {
  for (Entry& entry : entries_)
    if (entry.filled && entry.name == name) return entry;
  // A free entry has the smallest stamp of all, so it is taken before any used one.
  Entry& entry =
      *std::min_element(entries_.begin(), entries_.end(),
                        [](const Entry& a, const Entry& b) { return a.filled < b.filled; });
  entry = Entry{};
  entry.name = name;
  entry.filled = ++fills_;
  return entry;
}

const DecodedImage* PictureCache::Get(std::u16string_view name, int maxWidth, int maxHeight,
                                      int rotation, const Decode& decode) {
  Entry& entry = EntryFor(name);
  const DecodedImage& kept = entry.picture;
  if (kept.bitmap && entry.rotation == rotation &&
      ((Fits(kept.width, entry.maxWidth, maxWidth) &&
        Fits(kept.height, entry.maxHeight, maxHeight)) ||
       Unscaled(kept, entry.maxWidth, entry.maxHeight, maxWidth, maxHeight)))
    return &entry.picture;
  // The old bitmap goes before the new one is made, so two never coexist.
  entry.picture = {};
  DecodedImage picture = decode(maxWidth, maxHeight, rotation);
  if (!picture.bitmap) {
    entry = Entry{};
    return nullptr;
  }
  entry.picture = std::move(picture);
  entry.maxWidth = maxWidth;
  entry.maxHeight = maxHeight;
  entry.rotation = rotation;
  return &entry.picture;
}

void PictureCache::Clear() {
  for (Entry& entry : entries_) entry = Entry{};
}

}  // namespace tovin
