#pragma once

#include "core/MultiByteDecoder.h"

namespace tovin {

// The reader's own UTF-8 decoder, for a system without a UTF-8 converter. It is lenient: a
// two-byte lead followed by an ASCII byte is dropped, any other bad lead byte is dropped, a
// sequence cut by the end of the input ends decoding. A four-byte sequence gives a surrogate
// pair.
class Utf8Decoder : public MultiByteDecoder {
 public:
  std::size_t CountChars(const char* bytes, std::size_t n) const override;
  std::size_t Convert(const char* bytes, std::size_t n, char16_t* out,
                      std::size_t capacity) const override;
};

}  // namespace tovin
