#pragma once

#include <memory>
#include <mutex>

#include "core/MultiByteDecoder.h"

struct UConverter;

namespace tovin {

// Decoding through an ICU converter, for multi-byte and stateful code pages.
class IcuDecoder : public MultiByteDecoder {
 public:
  explicit IcuDecoder(UConverter* converter);
  ~IcuDecoder() override;

  std::size_t CountChars(const char* bytes, std::size_t n) const override;
  std::size_t Convert(const char* bytes, std::size_t n, char16_t* out,
                      std::size_t capacity) const override;

 private:
  UConverter* converter_;
  mutable std::mutex mutex_;
};

}  // namespace tovin
