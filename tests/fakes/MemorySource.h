#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/BufferedFile.h"
#include "core/FileSource.h"

namespace tovin::testing {

// A byte source held in memory, with any block size, that counts its block reads.
class MemorySource : public FileSource {
 public:
  MemorySource(std::string bytes, int blockSize)
      : FileSource(u"memory", blockSize), bytes_(std::move(bytes)) {}

  std::uint32_t Size() override { return static_cast<std::uint32_t>(bytes_.size()); }
  int ReadBlock(std::uint8_t* buffer) override {
    ++reads;
    std::size_t at = std::min<std::size_t>(position_, bytes_.size());
    std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(BlockSizeOf()), bytes_.size() - at);
    std::memcpy(buffer, bytes_.data() + at, n);
    position_ = static_cast<std::uint32_t>(at + n);
    return static_cast<int>(n);
  }
  void Seek(std::uint32_t offset) override { position_ = offset; }

  int reads = 0;

 private:
  std::string bytes_;
  std::uint32_t position_ = 0;
};

// A BufferedFile over bytes in memory; source, when given, receives the source for counting.
inline std::unique_ptr<BufferedFile> MemoryFile(std::string bytes, int blockSize,
                                                MemorySource** source = nullptr) {
  auto memory = std::make_unique<MemorySource>(std::move(bytes), blockSize);
  if (source) *source = memory.get();
  return std::make_unique<BufferedFile>(std::move(memory));
}

}  // namespace tovin::testing
