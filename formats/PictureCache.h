#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tovin {

class Bitmap;

// A picture decoded for the screen within limits and a rotation.
struct CachedPicture {
  std::shared_ptr<const Bitmap> bitmap;
  int width = 0;
  int height = 0;
};

// The last few pictures a FictionBook file decoded. A new name takes a free entry or the oldest
// one (entries are not reordered on use).
class PictureCache {
 public:
  static constexpr int kEntries = 4;
  // Decodes the named picture for the limits and rotation; no bitmap when it cannot.
  using Decode = std::function<CachedPicture(int maxWidth, int maxHeight, int rotation)>;

  // The cached picture when it was made for the same rotation and, in each direction, the same
  // limit or a size below both the old and the new limit; otherwise decodes it again. A picture
  // that cannot be decoded leaves no entry.
  const CachedPicture* Get(std::u16string_view name, int maxWidth, int maxHeight, int rotation,
                           const Decode& decode);
  void Clear();

 private:
  struct Entry {
    std::u16string name;
    CachedPicture picture;
    int maxWidth = 0;
    int maxHeight = 0;
    int rotation = 0;
    bool used = false;
    std::uint64_t made = 0;  // when the entry was taken for its name
  };
  Entry& EntryFor(std::u16string_view name);

  Entry entries_[kEntries];
  std::uint64_t made_ = 0;
};

}  // namespace tovin
