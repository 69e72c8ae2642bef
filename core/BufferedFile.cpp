/*
 * Serves reads at any byte offset from two cached blocks of a FileSource. Read, Available and the
 * slow path of GetByte go through Seek once the current block is used up, and Seek alone switches
 * and fills blocks. index_ counts from the base of the current buffer, so the two must change
 * together.
 */
#include "core/BufferedFile.h"

#include <algorithm>
#include <cstring>

namespace tovin {

BufferedFile::BufferedFile(std::unique_ptr<FileSource> source) : source_(std::move(source)) {
  for (Buffer& buffer : buffers_)
    buffer.data.resize(static_cast<std::size_t>(source_->BlockSizeOf()));
}

void BufferedFile::Seek(std::uint32_t offset) {
  Buffer* buffer = &buffers_[current_];
  // An offset below base wraps to a huge unsigned value, so one comparison checks both ends.
  if (offset - buffer->base < buffer->valid) {
    index_ = offset - buffer->base;
    return;
  }
  if (buffer->valid != 0) {
    current_ ^= 1;
    buffer = &buffers_[current_];
    if (offset - buffer->base < buffer->valid) {
      index_ = offset - buffer->base;
      return;
    }
  }
  if (offset >= source_->Size()) {
    // base takes the offset itself, so that Position() still reports the place asked for.
    buffer->base = offset;
    buffer->valid = 0;
    index_ = 0;
    return;
  }
  // The mask needs a block size that is a power of two: with 8192, offset 10000 gives base 8192
  // and index_ 1808.
  std::uint32_t mask = ~static_cast<std::uint32_t>(source_->BlockSizeOf() - 1);
  buffer->base = offset & mask;
  source_->Seek(buffer->base);
  int got = source_->ReadBlock(buffer->data.data());
  buffer->valid = static_cast<std::uint32_t>(std::max(got, 0));
  index_ = offset - buffer->base;
}

int BufferedFile::Read(void* destination, int n) {
  auto* out = static_cast<std::uint8_t*>(destination);
  int total = 0;
  while (n > 0) {
    std::span<const std::uint8_t> bytes = Available();
    if (bytes.empty()) break;
    int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), bytes.size()));
    std::memcpy(out + total, bytes.data(), static_cast<std::size_t>(count));
    index_ += static_cast<std::uint32_t>(count);
    total += count;
    n -= count;
  }
  return total;
}

std::span<const std::uint8_t> BufferedFile::Available() {
  if (index_ >= buffers_[current_].valid) Seek(Position());
  const Buffer& buffer = buffers_[current_];
  if (index_ >= buffer.valid) return {};
  return {buffer.data.data() + index_, buffer.valid - index_};
}

int BufferedFile::GetByteSlow() {
  Seek(Position());
  Buffer& buffer = buffers_[current_];
  if (index_ < buffer.valid) return buffer.data[index_++];
  return -1;
}

}  // namespace tovin
