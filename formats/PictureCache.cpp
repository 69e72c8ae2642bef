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
  // A free entry, else the one made longest ago: entries freed by a failed decode are taken
  // again, so the age is counted rather than kept by position.
  Entry* chosen = &entries_[0];
  for (Entry& entry : entries_) {
    if (!entry.used) {
      chosen = &entry;
      break;
    }
    if (entry.made < chosen->made) chosen = &entry;
  }
  *chosen = Entry{std::u16string(name), {}, 0, 0, 0, true, ++made_};
  return *chosen;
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
}

}  // namespace tovin
