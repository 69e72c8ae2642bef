#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/BigEndian.h"
#include "platform/LittleEndian.h"

namespace tovin {

// Reads numbers and byte runs from a span of file bytes. A read that would run past the end
// gives 0 (or an empty run), reads nothing and sets the failure flag, which stays set: a header
// is read field by field and checked once at the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t U8() {
    const std::uint8_t* at = Take(1);
    return at ? *at : 0;
  }
  std::uint16_t Be16() {
    const std::uint8_t* at = Take(2);
    return at ? ReadBe16(at) : 0;
  }
  std::uint32_t Be32() {
    const std::uint8_t* at = Take(4);
    return at ? ReadBe32(at) : 0;
  }
  std::uint16_t Le16() {
    const std::uint8_t* at = Take(2);
    return at ? ReadLe16(at) : 0;
  }
  std::uint32_t Le32() {
    const std::uint8_t* at = Take(4);
    return at ? ReadLe32(at) : 0;
  }
  std::uint64_t Le64() {
    const std::uint8_t* at = Take(8);
    return at ? ReadLe64(at) : 0;
  }
  // The next n bytes, or an empty span when fewer remain.
  std::span<const std::uint8_t> Bytes(std::size_t n) {
    const std::uint8_t* at = Take(n);
    return at ? std::span<const std::uint8_t>(at, n) : std::span<const std::uint8_t>();
  }
  void Skip(std::size_t n) { Take(n); }
  // Moves to an absolute offset; beyond the end fails.
  void SeekTo(std::size_t offset) {
    if (offset > bytes_.size()) {
      failed_ = true;
      return;
    }
    at_ = offset;
  }

  std::size_t Offset() const { return at_; }
  // Nothing remains once a read has failed.
  std::size_t Remaining() const { return failed_ ? 0 : bytes_.size() - at_; }
  bool Failed() const { return failed_; }
  bool Ok() const { return !failed_; }

 private:
  const std::uint8_t* Take(std::size_t n) {
    if (failed_ || n > bytes_.size() - at_) {
      failed_ = true;
      return nullptr;
    }
    const std::uint8_t* at = bytes_.data() + at_;
    at_ += n;
    return at;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

}  // namespace tovin
