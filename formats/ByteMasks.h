#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovin {

// One pass over a block of plain text that notes, a bit a byte (bit i of word k for byte
// 64k + i), what indexing needs: the line ends, and how the characters of any stretch of the
// block are counted without decoding it. The pass takes 32 bytes at a time where the processor
// allows (chosen at run time), else 16.
class ByteMasks {
 public:
  enum class Kind {
    SingleByte,  // bytes above 0x20 are characters, the rest white space
    Utf8,        // the same for ASCII and two-byte sequences; anything else is counted apart
  };
  // softHyphen: the byte that is a soft hyphen in a single-byte code page, or -1.
  ByteMasks(Kind kind, int softHyphen) : kind_(kind), softHyphen_(softHyphen) {}

  void Scan(const std::uint8_t* bytes, std::size_t n);

  // The first line end (CR or LF) in [from, to), or to.
  std::size_t NextLineEnd(std::size_t from, std::size_t to) const {
    std::size_t k = from >> 6;
    std::uint64_t bits = ends_[k] & (~std::uint64_t{0} << (from & 63));
    const std::size_t last = (to + 63) >> 6;
    while (bits == 0) {
      if (++k >= last) return to;
      bits = ends_[k];
    }
    const std::size_t at = (k << 6) + static_cast<std::size_t>(__builtin_ctzll(bits));
    return at < to ? at : to;
  }
  // The characters bytes [from, to) make as one paragraph (white space cut at both ends, inner
  // runs one space), or -1 when they hold a soft hyphen, or for UTF-8 anything but ASCII and
  // well-formed two-byte sequences: those are for the decoder to count.
  int Count(std::size_t from, std::size_t to) const;

 private:
  bool Bit(const std::vector<std::uint64_t>& masks, std::size_t at) const {
    return (masks[at >> 6] >> (at & 63)) & 1;
  }

  Kind kind_;
  int softHyphen_;
  std::size_t size_ = 0;
  std::vector<std::uint64_t> ends_;
  std::vector<std::uint64_t> words_;   // bytes above 0x20
  std::vector<std::uint64_t> units_;   // bytes that begin a character
  std::vector<std::uint64_t> starts_;  // word bytes after white space
  std::vector<std::uint64_t> odd_;     // bytes the decoder must count
  // UTF-8 only, while scanning: lead bytes of two-byte sequences, continuation bytes, C2, and
  // the bytes that begin no ASCII character and no two-byte sequence.
  std::vector<std::uint64_t> leads_;
  std::vector<std::uint64_t> follows_;
  std::vector<std::uint64_t> c2_;
  std::vector<std::uint64_t> others_;
};

}  // namespace tovin
