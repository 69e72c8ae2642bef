#include "formats/markup/ExpatMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/PageAlignedBlocks.h"

namespace tovin {

namespace {

// The parser's input buffer for any book worth mapping is at least this large; its other
// allocations are far smaller.
constexpr std::size_t kPageBlockBytes = 1 << 20;

void* Allocate(std::size_t bytes) {
  if (bytes >= kPageBlockBytes)
    if (void* block = AllocatePageAligned(bytes)) return block;
  return std::malloc(bytes);
}

void Free(void* memory) {
  if (!FreePageAligned(memory)) std::free(memory);
}

// Heap memory stays on the heap; a block moves to wherever Allocate puts the new size.
void* Reallocate(void* memory, std::size_t bytes) {
  const std::size_t held = PageAlignedSize(memory);
  if (held == 0) return std::realloc(memory, bytes);
  void* moved = Allocate(bytes);
  if (!moved) return nullptr;
  std::memcpy(moved, memory, std::min(bytes, held));
  FreePageAligned(memory);
  return moved;
}

}  // namespace

const XML_Memory_Handling_Suite& ExpatMemory() {
  static const XML_Memory_Handling_Suite suite{&Allocate, &Reallocate, &Free};
  return suite;
}

}  // namespace tovin
