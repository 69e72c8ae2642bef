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

  // Bit i of word k is set where byte 64k + i is a line end (CR or LF).
  const std::uint64_t* LineEnds() const { return ends_.data(); }
  // A stretch of the block counted as one paragraph: white space cut at both ends, inner runs
  // one space.
  struct Stretch {
    std::uint32_t from;
    std::uint32_t to;
    // Set by Count: the characters, or -1 when the bytes hold a soft hyphen, or for UTF-8
    // anything but ASCII and well-formed two-byte sequences: those are the decoder's to count.
    int chars;
  };
  // Counts the stretches of the block scanned last, all at once, with the processor's popcount
  // instruction where it has one (chosen at run time).
  void Count(Stretch* stretches, std::size_t n) const;

 private:
  Kind kind_;
  int softHyphen_;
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
