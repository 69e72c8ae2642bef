/*
 * Presents a byte array as a FileSource, with reads and seeks sharing one position that stays
 * within the array. The bytes are not copied, so they must outlive the source.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/FileSource.h"

namespace tovin::fuzz {

// The fuzzer's bytes as a book file, read in blocks of any size.
class MemorySource : public FileSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size, int blockSize)
      : FileSource(u"fuzz", blockSize), data_(data), size_(static_cast<std::uint32_t>(size)) {}

  std::uint32_t Size() override { return size_; }
  int ReadBlock(std::uint8_t* buffer) override {
    // With 100 bytes and blocks of 64, successive reads return 64, 36 and 0.
    std::uint32_t n =
        std::min<std::uint32_t>(size_ - position_, static_cast<std::uint32_t>(BlockSizeOf()));
    if (n > 0) std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return static_cast<int>(n);
  }
  // Clamping keeps the unsigned size_ - position_ from wrapping.
  void Seek(std::uint32_t offset) override { position_ = std::min(offset, size_); }

 private:
  const std::uint8_t* data_;
  std::uint32_t size_;
  std::uint32_t position_ = 0;
};

}  // namespace tovin::fuzz
