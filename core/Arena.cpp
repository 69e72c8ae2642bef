#include "core/Arena.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace tovin {

namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);
constexpr std::size_t kFirstBlock = 64 * 1024;
constexpr std::size_t kLargestBlock = 1024 * 1024;

}  // namespace

void Arena::Free::operator()(std::byte* block) const { std::free(block); }

void* Arena::Allocate(std::size_t size) {
  size = (size + kAlignment - 1) & ~(kAlignment - 1);
  if (size > left_) {
    // Blocks double up to 1 MB, so small indexes stay small and big ones take few blocks.
    std::size_t wanted = blocks_.empty() ? kFirstBlock : std::min(reserved_, kLargestBlock);
    wanted = std::max(wanted, size);
    auto* block = static_cast<std::byte*>(std::malloc(wanted));
    if (!block) throw std::bad_alloc();
    blocks_.emplace_back(block);
    next_ = block;
    left_ = wanted;
    reserved_ += wanted;
  }
  void* result = next_;
  next_ += size;
  left_ -= size;
  return result;
}

}  // namespace tovin
