#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

#include "core/Arena.h"

namespace tovin {

// The growable store of every reader's indexes: elements live in chunks of 1024 allocated from
// the reader's arena and never move once appended, so pointers to them stay valid (until Truncate
// drops them). Element i is
// in chunk i >> 10 at slot i & 1023. Elements are plain records: the arena never runs
// destructors.
template <typename T>
class SegmentedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  static constexpr int kChunkShift = 10;
  static constexpr int kChunkSize = 1 << kChunkShift;

  explicit SegmentedArray(Arena& arena) : arena_(&arena) { chunks_.reserve(16); }

  // Appends a copy of value and returns the element in its final place.
  T* Append(const T& value) {
    if (used_ == kChunkSize || chunks_.empty()) AddChunk();
    T* element = chunks_.back() + used_++;
    *element = value;
    return element;
  }

  // Drops the last element (there must be one); the next Append takes its slot.
  void PopBack() {
    if (used_ == 0) {
      spare_.push_back(chunks_.back());
      chunks_.pop_back();
      used_ = kChunkSize;
    }
    --used_;
  }
  // The free slots of the last chunk, a fresh chunk when it is full: values are written there
  // and then taken in with Commit, without a check per element.
  T* Room(std::size_t& free) {
    if (used_ == kChunkSize || chunks_.empty()) AddChunk();
    free = kChunkSize - used_;
    return chunks_.back() + used_;
  }
  // Takes in the first n slots of the room (n up to its size).
  void Commit(std::size_t n) { used_ += n; }
  // Drops the elements from count on (nothing when count is not below Count()); their chunks
  // take the elements appended next.
  void Truncate(int count) {
    if (count < 0 || count >= Count()) return;
    const std::size_t keep =
        count == 0 ? 1 : (static_cast<std::size_t>(count) + kChunkSize - 1) / kChunkSize;
    while (chunks_.size() > keep) {
      spare_.push_back(chunks_.back());
      chunks_.pop_back();
    }
    used_ = static_cast<std::size_t>(count) - (keep - 1) * kChunkSize;
  }

  int Count() const {
    return chunks_.empty() ? 0 : static_cast<int>((chunks_.size() - 1) * kChunkSize + used_);
  }
  // i must be in 0..Count()-1.
  T& operator[](int i) { return chunks_[i >> kChunkShift][i & (kChunkSize - 1)]; }
  const T& operator[](int i) const { return chunks_[i >> kChunkShift][i & (kChunkSize - 1)]; }

 private:
  // Out of line, so that appending inside a chunk stays small.
  [[gnu::noinline]] void AddChunk() {
    if (chunks_.size() == chunks_.capacity()) chunks_.reserve(chunks_.size() * 2);
    if (spare_.empty()) {
      chunks_.push_back(static_cast<T*>(arena_->Allocate(sizeof(T) * kChunkSize)));
    } else {
      chunks_.push_back(spare_.back());
      spare_.pop_back();
    }
    used_ = 0;
  }

  Arena* arena_;
  std::vector<T*> chunks_;
  std::vector<T*> spare_;  // chunks Truncate emptied
  std::size_t used_ = 0;
};

}  // namespace tovin
