#include "formats/mobi/MobiDocuments.h"

#include <algorithm>
#include <cstring>

namespace tovin {

MobiDocuments::MobiDocuments(const MobiBook& book, std::u16string name, int blockSize)
    : DocumentSource(std::move(name), blockSize), book_(book), xml_(book.IsKf8()) {
  auto block = static_cast<std::uint64_t>(blockSize);
  std::uint64_t next = 0;
  const std::vector<MobiBook::Document>& documents = book.Documents();
  for (std::size_t k = 0; k < documents.size(); ++k) {
    // What would reach past the offsets a source can present is left out.
    if (next + documents[k].bytes.size() > kMaxSourceSize) break;
    items_.push_back({static_cast<std::uint32_t>(next), k});
    end_ = static_cast<std::uint32_t>(next + documents[k].bytes.size());
    next += (documents[k].bytes.size() + block - 1) / block * block;
  }
}

int MobiDocuments::ReadBlock(std::uint8_t* buffer) {
  auto after =
      std::upper_bound(items_.begin(), items_.end(), position_,
                       [](std::uint32_t at, const Placed& placed) { return at < placed.base; });
  if (after == items_.begin()) return 0;
  int item = static_cast<int>(after - items_.begin()) - 1;
  std::uint32_t base = ItemBase(item);
  std::uint32_t size = ItemSize(item);
  if (position_ >= base + size) return 0;
  // A block never holds two documents: text runs of every document name their bytes by one
  // offset.
  std::uint32_t blockEnd = (position_ / BlockSizeOf() + 1) * BlockSizeOf();
  std::uint32_t got = std::min(base + size, blockEnd) - position_;
  std::memcpy(buffer, Item(item).bytes.data() + (position_ - base), got);
  position_ += got;
  return static_cast<int>(got);
}

}  // namespace tovin
