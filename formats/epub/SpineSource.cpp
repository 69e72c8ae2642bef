/*
 * Lays the spine members out on one range of offsets and reads blocks from whichever member an
 * offset falls in. The constructor fixes each member's base and size once; after that Seek sets a
 * position, ItemAt finds its member, and ReadBlock selects that member in the archive and advances
 * the position.
 */
#include "formats/epub/SpineSource.h"

#include <algorithm>

#include "core/BufferedFile.h"

namespace tovin {

SpineSource::SpineSource(BufferedFile& book, const std::vector<std::string>& items, int blockSize)
    : DocumentSource(book.Source().Name(), blockSize), archive_(book) {
  bool scanned = archive_.Scan();
  auto block = static_cast<std::uint64_t>(blockSize);
  std::uint64_t next = 0;
  for (const std::string& member : items) {
    Item item{member, static_cast<std::uint32_t>(next), 0};
    if (scanned && archive_.Select(member)) {
      std::uint32_t size = archive_.Zip().Size();
      if (size <= kMaxItem && next + size <= kMaxSourceSize) item.size = size;
    }
    items_.push_back(item);
    // Rounds up to the next block boundary: 5000 bytes in blocks of 4096 take 8192.
    next += (item.size + block - 1) / block * block;
    if (next > kMaxSourceSize) next = kMaxSourceSize;
    end_ =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(item.base + item.size, kMaxSourceSize));
  }
  // The scan above left the archive on some member, so the first ReadBlock has to select its own.
  selected_ = -1;
}

int SpineSource::ItemAt(std::uint32_t offset) const {
  // Finds the first member that starts after offset; the one before it is the candidate. With
  // bases 0, 8192 and 12288, offset 9000 gives index 1. The padding behind a member belongs to
  // none and gives -1.
  auto after = std::upper_bound(items_.begin(), items_.end(), offset,
                                [](std::uint32_t at, const Item& item) { return at < item.base; });
  if (after == items_.begin()) return -1;
  int index = static_cast<int>(after - items_.begin()) - 1;
  // Members of size 0 share their base with the next one: the last of them holds the offset.
  return offset < items_[static_cast<std::size_t>(index)].base +
                      items_[static_cast<std::size_t>(index)].size
             ? index
             : -1;
}

void SpineSource::Seek(std::uint32_t offset) { position_ = offset; }

int SpineSource::ReadBlock(std::uint8_t* buffer) {
  int index = ItemAt(position_);
  if (index < 0) return 0;
  const Item& item = items_[static_cast<std::size_t>(index)];
  if (index != selected_) {
    selected_ = archive_.Select(item.path) ? index : -1;
    if (selected_ < 0) return 0;
  }
  ZipArchive& zip = archive_.Zip();
  zip.Seek(position_ - item.base);
  int got = zip.ReadBlock(buffer);
  // Cut at the member's end, so that the position never runs into the padding.
  got = std::min<int>(got, static_cast<int>(item.base + item.size - position_));
  if (got <= 0) return 0;
  position_ += static_cast<std::uint32_t>(got);
  return got;
}

}  // namespace tovin
