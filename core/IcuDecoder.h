#pragma once

#include <memory>
#include <mutex>

#include "core/MultiByteDecoder.h"

struct UConverter;

namespace tovin {

class CodePage;
struct CodePageNames;

// Decoding through an ICU converter, for multi-byte and stateful code pages. The converter is
// shared by every caller, so a call holds it for its duration.
class IcuDecoder : public MultiByteDecoder {
 public:
  explicit IcuDecoder(UConverter* converter);
  ~IcuDecoder() override;
  IcuDecoder(const IcuDecoder&) = delete;
  IcuDecoder& operator=(const IcuDecoder&) = delete;

  std::size_t CountChars(const char* bytes, std::size_t n) const override;
  std::size_t Convert(const char* bytes, std::size_t n, char16_t* out,
                      std::size_t capacity) const override;

 private:
  UConverter* converter_;
  mutable std::mutex mutex_;
};

// The code page of an ICU converter: a single-byte one decodes through a table read from the
// converter, any other through an IcuDecoder. Nothing when ICU has no such converter.
std::unique_ptr<CodePage> OpenIcuCodePage(const CodePageNames& names, const char* icuName);

}  // namespace tovin
