#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/epub/DocumentSource.h"
#include "formats/epub/EpubArchive.h"

namespace tovin {

// The spine members of an EPUB book laid end to end as one source, each starting at a block
// boundary, so a block never holds two members: text runs of every chapter name their bytes by
// one offset. A member that is missing or larger than kMaxItem is left out (size 0).
class SpineSource final : public DocumentSource {
 public:
  static constexpr std::uint32_t kMaxItem = 256u << 20;

  SpineSource(BufferedFile& book, const std::vector<std::string>& items,
              int blockSize = BlockSize());

  int ItemCount() const override { return static_cast<int>(items_.size()); }
  std::uint32_t ItemBase(int item) const override {
    return items_[static_cast<std::size_t>(item)].base;
  }
  std::uint32_t ItemSize(int item) const override {
    return items_[static_cast<std::size_t>(item)].size;
  }
  const std::string& ItemPath(int item) const override {
    return items_[static_cast<std::size_t>(item)].path;
  }

  std::uint32_t Size() override { return end_; }
  int ReadBlock(std::uint8_t* buffer) override;
  void Seek(std::uint32_t offset) override;
  std::u16string Describe() override { return u"EPUB"; }

 private:
  struct Item {
    std::string path;
    std::uint32_t base = 0;
    std::uint32_t size = 0;
  };
  int ItemAt(std::uint32_t offset) const;

  EpubArchive archive_;
  std::vector<Item> items_;
  std::uint32_t end_ = 0;
  std::uint32_t position_ = 0;
  int selected_ = -1;
};

}  // namespace tovin
