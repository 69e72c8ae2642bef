#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovin {

// One pass over the pieces of a plain text, in order, that notes a bit a byte (bit i of word k
// for byte 64k + i of the piece) what indexing needs: where paragraphs may end, and running
// tallies from which the characters of any stretch of the text, in this piece or reaching back
// into earlier ones, follow from its two ends without decoding it. The pass takes 32 bytes at a
// time where the processor allows, else 16 (or one), as ScanWidth says when the masks are made.
class ByteMasks {
 public:
  enum class Kind {
    SingleByte,  // bytes above 0x20 are characters, the rest white space
    Utf8,        // the same for ASCII and two-byte sequences; anything else is counted apart
  };
  // Where a paragraph ends besides LF LF, CR CR and CR LF CR LF.
  enum class Rule {
    LineFeed,       // at every LF
    LineFeedSpace,  // at a space after LF
    Return,         // at every CR
    ReturnSpace,    // at a space after CR
  };
  // softHyphen: the byte that is a soft hyphen in a single-byte code page, or -1.
  ByteMasks(Kind kind, int softHyphen, Rule rule);

  // Scans the next piece of the text (n > 0 bytes); the text's first piece comes first.
  void Scan(const std::uint8_t* bytes, std::size_t n);
  // Scans the piece scanned last again, as its first n bytes only (n > 0): the piece turned out
  // shorter.
  void Rescan(const std::uint8_t* bytes, std::size_t n);

  // Bit i of word k is set where byte 64k + i of the piece ends a paragraph (that byte is the
  // paragraph's terminator), judged with the bytes before it, in this piece or earlier ones.
  const std::uint64_t* Ends() const { return ends_.data(); }
  // Words of the masks of the piece.
  std::size_t Groups() const { return groups_; }

  // What the text holds before byte at of the piece (at up to the piece's size): in the low
  // half the bytes that begin a character, in the high half the word bytes after white space.
  // A stretch of the text counts (white space cut at both ends, inner runs one space) as
  //   characters + (word starts > 0 ? word starts - 1 : 0)
  // from the difference of the tallies at its ends, with one more word start when it begins
  // inside a word (StartsInsideWord).
  [[gnu::always_inline]] std::uint64_t Tally(std::size_t at) const {
    const std::size_t k = at >> 6;
    const std::uint64_t below = (std::uint64_t{1} << (at & 63)) - 1;
    return tally_[k] + static_cast<std::uint64_t>(__builtin_popcountll(unitMasks_[k] & below)) +
           (static_cast<std::uint64_t>(__builtin_popcountll(starts_[k] & below)) << 32);
  }
  // The bytes before byte at that the tallies cannot stand for: a soft hyphen, or for UTF-8
  // anything but ASCII and well-formed two-byte sequences (and, to be safe, a sequence broken
  // across pieces). A stretch holding one is the decoder's to count.
  [[gnu::always_inline]] std::uint32_t Odd(std::size_t at) const {
    const std::size_t k = at >> 6;
    const std::uint64_t below = (std::uint64_t{1} << (at & 63)) - 1;
    return oddTally_[k] + static_cast<std::uint32_t>(__builtin_popcountll(odd_[k] & below));
  }
  // Whether the byte at of the piece is a word byte after another word byte.
  bool StartsInsideWord(std::size_t at) const {
    const std::uint64_t bit = std::uint64_t{1} << (at & 63);
    return (words_[at >> 6] & bit) && !(starts_[at >> 6] & bit);
  }
  // The tallies of the whole text scanned so far.
  std::uint64_t Total() const { return carry_.total; }
  std::uint32_t OddTotal() const { return carry_.oddTotal; }

  // What one scan writes and carries from piece to piece.
  struct Pass;

 private:
  Kind kind_;
  int softHyphen_;
  void (*scan_)(Pass&, const std::uint8_t*, std::size_t);
  std::size_t groups_ = 0;
  std::vector<std::uint64_t> ends_;
  std::vector<std::uint64_t> words_;          // bytes above 0x20
  std::vector<std::uint64_t> units_;          // bytes that begin a character (UTF-8)
  const std::uint64_t* unitMasks_ = nullptr;  // those bytes: units_, or words_ for one byte each
  std::vector<std::uint64_t> starts_;         // word bytes after white space
  std::vector<std::uint64_t> odd_;            // bytes the decoder must count
  std::vector<std::uint64_t> tally_;          // Tally at the start of each word of the masks
  std::vector<std::uint32_t> oddTally_;
  // UTF-8 only, while scanning: lead bytes of two-byte sequences, continuation bytes, C2, and
  // the bytes that begin no ASCII character and no two-byte sequence.
  std::vector<std::uint64_t> leads_;
  std::vector<std::uint64_t> follows_;
  std::vector<std::uint64_t> c2_;
  std::vector<std::uint64_t> others_;
  // What carries from piece to piece: the text's last bytes before the piece, as the top bits
  // of a word (LF, CR, word bytes), and the tallies; also as they were before the last piece.
  struct Carry {
    std::uint64_t lastLf = 0;
    std::uint64_t lastCr = 0;
    std::uint64_t lastWords = 0;
    std::uint64_t total = 0;
    std::uint32_t oddTotal = 0;
  };
  Carry carry_;
  Carry before_;
};

}  // namespace tovin
