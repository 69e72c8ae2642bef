#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/FileSource.h"

namespace tovin {

// Random access by byte offset over a FileSource, with a cache of the two most recently used
// blocks: a reader that alternates between two distant places reads each block once. Reads are
// always whole blocks at block-aligned offsets. The end of the data is not an error: Read gives
// fewer bytes, GetByte gives -1, a seek beyond the end leaves an empty current buffer.
class BufferedFile {
 public:
  explicit BufferedFile(std::unique_ptr<FileSource> source);
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  void Seek(std::uint32_t offset);
  // Copies up to n bytes from the position, crossing blocks; fewer only at the end of the data.
  int Read(void* buffer, int n);
  // The next byte, 0..255, or -1 at the end of the data.
  int GetByte() {
    Buffer& buffer = buffers_[current_];
    if (index_ < buffer.valid) return buffer.data[index_++];
    return GetByteSlow();
  }
  std::uint32_t Position() const { return buffers_[current_].base + index_; }

  // The bytes from the position to the end of the current block, loading the block that holds
  // the position when needed; empty at the end of the data. Scanning readers take bytes from it
  // and then Skip what they used.
  std::span<const std::uint8_t> Available();
  // Moves the position forward by n bytes, at most the size of Available().
  void Skip(std::uint32_t n) { index_ += n; }

  FileSource& Source() { return *source_; }
  std::uint32_t Size() { return source_->Size(); }

 private:
  struct Buffer {
    std::vector<std::uint8_t> data;
    std::uint32_t base = 0;
    std::uint32_t valid = 0;
  };
  int GetByteSlow();

  std::unique_ptr<FileSource> source_;
  Buffer buffers_[2];
  int current_ = 0;
  std::uint32_t index_ = 0;
};

}  // namespace tovin
