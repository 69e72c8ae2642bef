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

 private:
  struct Free {
    void operator()(std::byte* block) const;
  };
  std::vector<std::unique_ptr<std::byte, Free>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t reserved_ = 0;
};

}  // namespace tovin
