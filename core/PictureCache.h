#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ImageDecoder.h"

namespace tovin {

// The last few pictures a book decoded, each with the request it was decoded for. A new name
// takes a free entry or, when all are used, the one filled longest ago (entries are not
// reordered on use).
class PictureCache {
 public:
  // Decodes the named picture for the limits and rotation; no bitmap when it cannot.
  using Decode = std::function<DecodedImage(int maxWidth, int maxHeight, int rotation)>;

  explicit PictureCache(int entries);

  // The cached picture when it was made for the same rotation and, in each direction, the same
  // limit or a size below both the old and the new limit, or when it was not scaled and fits the
  // new limits; otherwise decodes it again. A picture that cannot be decoded leaves no entry.
  const DecodedImage* Get(std::u16string_view name, int maxWidth, int maxHeight, int rotation,
                          const Decode& decode);
  void Clear();

 private:
  struct Entry {
    std::u16string name;
    DecodedImage picture;
    int maxWidth = 0;
    int maxHeight = 0;
    int rotation = 0;
    std::uint64_t filled = 0;  // when the name took the entry; 0 = free
  };
  Entry& EntryFor(std::u16string_view name);

  std::vector<Entry> entries_;
  std::uint64_t fills_ = 0;
};

}  // namespace tovin
