#include "formats/markup/StringPool.h"

#include <algorithm>

namespace tovin {

const char16_t* StringPool::Add(std::u16string_view text) {
  std::size_t units = text.size() + 1;
  if (units > left_) {
    std::size_t chunk = std::max(kChunkUnits, units);
    next_ = static_cast<char16_t*>(arena_->Allocate(chunk * sizeof(char16_t)));
    left_ = chunk;
  }
  char16_t* copy = next_;
  text.copy(copy, text.size());
  copy[text.size()] = 0;
  next_ += units;
  left_ -= units;
  return copy;
}

}  // namespace tovin
