/*
 * Hands out anonymous private mappings and remembers the start and length of each in a fixed
 * table, since munmap needs a length that a caller giving back a bare pointer does not supply.
 */
#include "platform/PageAlignedBlocks.h"

#include <sys/mman.h>

namespace tovin {

namespace {

struct Block {
  void* start = nullptr;
  std::size_t bytes = 0;
};
// A parser holds one large buffer at a time; a few slots leave room for nested ones.
constexpr int kBlocks = 8;
Block blocks[kBlocks];

Block* Find(const void* start) {
  // Free slots hold a null start, so without this test a null pointer would match one.
  if (!start) return nullptr;
  for (Block& block : blocks)
    if (block.start == start) return &block;
  return nullptr;
}

}  // namespace

void* AllocatePageAligned(std::size_t bytes) {
  Block* free = nullptr;
  // Takes the first free slot before mapping anything, so that no mapping is made that the table
  // could not record.
  for (Block& block : blocks)
    if (!block.start && !free) free = &block;
  if (!free || bytes == 0) return nullptr;
  void* start = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) return nullptr;
  *free = {start, bytes};
  return start;
}

bool FreePageAligned(void* block) {
  Block* found = Find(block);
  if (!found) return false;
  ::munmap(found->start, found->bytes);
  *found = {};
  return true;
}

std::size_t PageAlignedSize(const void* block) {
  const Block* found = Find(block);
  return found ? found->bytes : 0;
}

}  // namespace tovin
