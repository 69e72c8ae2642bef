#include "formats/PictureCache.h"

namespace tovin {

namespace {

bool Fits(int size, int oldLimit, int newLimit) {
  return oldLimit == newLimit || (size < oldLimit && size < newLimit);
}

}  // namespace

PictureCache::Entry& PictureCache::EntryFor(std::u16string_view name) {
  for (Entry& entry : entries_)
    if (entry.used && entry.name == name) return entry;
  for (Entry& entry : entries_) {
    if (entry.used) continue;
    entry = Entry{std::u16string(name), {}, 0, 0, 0, true};
    return entry;
  }
  Entry& entry = entries_[oldest_];
  oldest_ = (oldest_ + 1) % kEntries;
  entry = Entry{std::u16string(name), {}, 0, 0, 0, true};
  return entry;
}

const CachedPicture* PictureCache::Get(std::u16string_view name, int maxWidth, int maxHeight,
                                       int rotation, const Decode& decode) {
  Entry& entry = EntryFor(name);
  if (entry.picture.bitmap && entry.rotation == rotation &&
      Fits(entry.picture.width, entry.maxWidth, maxWidth) &&
      Fits(entry.picture.height, entry.maxHeight, maxHeight))
    return &entry.picture;
  CachedPicture picture = decode(maxWidth, maxHeight, rotation);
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
  oldest_ = 0;
}

}  // namespace tovin
