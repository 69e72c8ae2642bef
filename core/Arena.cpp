/*
 * Hands out memory by moving a pointer through the current block, and takes a new block when the
 * rest is too small, leaving that rest unused. Blocks come from malloc, or from mmap when large
 * pages are preferred, with malloc as the fallback if the mapping fails. Blocks stay listed until
 * the arena is destroyed, so growth never moves memory already given out.
 */
#include "core/Arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace tovin {

namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);
constexpr std::size_t kFirstBlock = 64 * 1024;
constexpr std::size_t kLargestBlock = 1024 * 1024;
constexpr std::size_t kLargePage = 2 * 1024 * 1024;
constexpr std::size_t kLargeBlock = 4 * 1024 * 1024;

}  // namespace

void Arena::Free::operator()(Block* block) const {
  if (block->mapped)
    ::munmap(block->data, block->size);
  else
    std::free(block->data);
  delete block;
}

void Arena::Keep(Block* block) {
  // Owned before the list grows, so the block is released if push_back throws.
  std::unique_ptr<Block, Free> kept(block);
  blocks_.push_back(std::move(kept));
}

std::byte* Arena::TakeBlock(std::size_t size) {
  if (largePages_) {
    // A run aligned to the large page, cut out of a mapping one large page longer.
    const std::size_t length = (size + kLargePage - 1) & ~(kLargePage - 1);
    void* mapping = ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping != MAP_FAILED) {
      auto* start = static_cast<std::byte*>(mapping);
      // For a mapping that starts 0.5 MB past a 2 MB boundary, head is 1.5 MB and the tail cut off
      // below is 0.5 MB.
      const std::size_t head =
          (kLargePage - reinterpret_cast<std::uintptr_t>(start) % kLargePage) % kLargePage;
      if (head) ::munmap(start, head);
      if (kLargePage - head) ::munmap(start + head + length, kLargePage - head);
      ::madvise(start + head, length, MADV_HUGEPAGE);
      Keep(new Block{start + head, length, true});
      reserved_ += length;
      left_ = length;
      return start + head;
    }
  }
  auto* data = static_cast<std::byte*>(std::malloc(size));
  if (!data) throw std::bad_alloc();
  Keep(new Block{data, size, false});
  reserved_ += size;
  left_ = size;
  return data;
}

void* Arena::Allocate(std::size_t size) {
  // Rounding each size up keeps next_ aligned for the following call; with an alignment of 16, a
  // request for 20 bytes takes 32.
  size = (size + kAlignment - 1) & ~(kAlignment - 1);
  if (size > left_) {
    // Blocks double up to 1 MB, so small indexes stay small and big ones take few blocks.
    std::size_t wanted = blocks_.empty() ? kFirstBlock : std::min(reserved_, kLargestBlock);
    if (largePages_) wanted = kLargeBlock;
    next_ = TakeBlock(std::max(wanted, size));
  }
  void* result = next_;
  next_ += size;
  left_ -= size;
  return result;
}

}  // namespace tovin
