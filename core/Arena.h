#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace tovin {

// The private heap of one TextFile: every index of the reader is allocated here, nothing is freed
// singly, and everything goes at once with the arena. Memory is taken from the system in growing
// blocks as it is needed, so an arena costs little until it is used. Allocation failure throws
// std::bad_alloc.
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // Uninitialised storage of size bytes aligned for any object type.
  void* Allocate(std::size_t size);
  // Bytes taken from the system so far.
  std::size_t Reserved() const { return reserved_; }
  // Takes the blocks from now on in large runs on the system's large pages where it has them,
  // for an index that is going to be big: a fault for every small page would cost more than
  // filling it. Resident memory then grows a large page (2 MB) at a time.
  void PreferLargePages() { largePages_ = true; }

 private:
  struct Block {
    std::byte* data;
    std::size_t size;
    bool mapped;  // from mmap, else from malloc
  };
  struct Free {
    void operator()(Block* block) const;
  };
  std::byte* TakeBlock(std::size_t size);
  void Keep(Block* block);

  std::vector<std::unique_ptr<Block, Free>> blocks_;
  bool largePages_ = false;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t reserved_ = 0;
};

}  // namespace tovin
