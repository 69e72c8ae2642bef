#pragma once

#include <cstddef>
#include <string_view>

#include "core/Arena.h"

namespace tovin {

// Short texts of a reader (names, link targets, text that is not a byte range of the file), kept
// zero-terminated in chunks of at least 4096 units of the reader's arena. A text never moves.
class StringPool {
 public:
  explicit StringPool(Arena& arena) : arena_(&arena) {}

  const char16_t* Add(std::u16string_view text);

 private:
  static constexpr std::size_t kChunkUnits = 4096;

  Arena* arena_;
  char16_t* next_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace tovin
