#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/LittleEndian.h"

namespace tovin {

// Reads the fields of a binary header from bytes in memory. A read past the end gives 0 (an empty
// span for bytes) and sets the failure flag, which then stays set, so a parser reads a whole
// record and checks Ok() once.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t U8() {
    const std::uint8_t* at = Take(1);
    return at ? at[0] : 0;
  }
  std::uint16_t Le16() {
    const std::uint8_t* at = Take(2);
    return at ? static_cast<std::uint16_t>(at[0] | at[1] << 8) : 0;
  }
  std::uint32_t Le32() {
    const std::uint8_t* at = Take(4);
    return at ? ReadLe32(at) : 0;
  }
  std::span<const std::uint8_t> Bytes(std::size_t n) {
    const std::uint8_t* at = Take(n);
    return at ? std::span<const std::uint8_t>(at, n) : std::span<const std::uint8_t>();
  }
  void Skip(std::size_t n) { Take(n); }

  bool Ok() const { return ok_; }
  std::size_t Offset() const { return offset_; }
  std::size_t Remaining() const { return ok_ ? bytes_.size() - offset_ : 0; }

 private:
  const std::uint8_t* Take(std::size_t n) {
    if (!ok_ || n > bytes_.size() - offset_) {
      ok_ = false;
      return nullptr;
    }
    const std::uint8_t* at = bytes_.data() + offset_;
    offset_ += n;
    return at;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
  bool ok_ = true;
};

}  // namespace tovin
