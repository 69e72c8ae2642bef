#include "core/Arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace tovin {

namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);
constexpr std::size_t kFirstBlock = 64 * 1024;
constexpr std::size_t kLargestBlock = 2 * 1024 * 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

}  // namespace

void Arena::Free::operator()(std::byte* block) const { std::free(block); }

void* Arena::Allocate(std::size_t size) {
  size = (size + kAlignment - 1) & ~(kAlignment - 1);
  if (size > left_) {
    // Blocks double up to 2 MB, so small indexes stay small and big ones take few blocks. Those
    // of 2 MB and more are asked to be backed by huge pages: a large book's index then costs a
    // page fault every 2 MB instead of every 4 KB.
    std::size_t wanted = blocks_.empty() ? kFirstBlock : std::min(reserved_, kLargestBlock);
    wanted = std::max(wanted, size);
    std::byte* block = nullptr;
    if (wanted >= kHugePage) {
      wanted = (wanted + kHugePage - 1) & ~(kHugePage - 1);
      block = static_cast<std::byte*>(std::aligned_alloc(kHugePage, wanted));
      if (block) ::madvise(block, wanted, MADV_HUGEPAGE);
    } else {
      block = static_cast<std::byte*>(std::malloc(wanted));
    }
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
