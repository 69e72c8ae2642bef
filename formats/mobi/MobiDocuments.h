#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/epub/DocumentSource.h"
#include "formats/mobi/MobiBook.h"

namespace tovin {

// The markup documents of a MOBI book laid end to end as one source, each starting at a block
// boundary as the spine of an EPUB book does, read from the decompressed text the book holds.
// KF8 documents are XHTML and read as XML first; a Mobipocket document goes straight to the
// HTML parser.
class MobiDocuments final : public DocumentSource {
 public:
  MobiDocuments(const MobiBook& book, std::u16string name, int blockSize);

  int ItemCount() const override { return static_cast<int>(items_.size()); }
  std::uint32_t ItemBase(int item) const override {
    return items_[static_cast<std::size_t>(item)].base;
  }
  std::uint32_t ItemSize(int item) const override {
    return static_cast<std::uint32_t>(Item(item).bytes.size());
  }
  const std::string& ItemPath(int item) const override { return Item(item).name; }
  bool ItemMayBeXml(int) const override { return xml_; }

  std::uint32_t Size() override { return end_; }
  int ReadBlock(std::uint8_t* buffer) override;
  void Seek(std::uint32_t offset) override { position_ = offset; }
  std::u16string Describe() override { return xml_ ? u"KF8" : u"MOBI"; }

 private:
  struct Placed {
    std::uint32_t base;
    std::size_t document;
  };
  const MobiBook::Document& Item(int item) const {
    return book_.Documents()[items_[static_cast<std::size_t>(item)].document];
  }

  const MobiBook& book_;
  std::vector<Placed> items_;
  std::uint32_t end_ = 0;
  std::uint32_t position_ = 0;
  bool xml_;
};

}  // namespace tovin
