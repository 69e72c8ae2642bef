#pragma once

#include <cstddef>

namespace tovin {

// Decoding of a multi-byte or stateful code page. Each call starts in the initial state.
class MultiByteDecoder {
 public:
  virtual ~MultiByteDecoder() = default;
  virtual std::size_t CountChars(const char* bytes, std::size_t n) const = 0;
  virtual std::size_t Convert(const char* bytes, std::size_t n, char16_t* out,
                              std::size_t capacity) const = 0;
};

}  // namespace tovin
