#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovin {

class ParagraphDecoder;

// Finds where a word may stand in the bytes of a plain text before any of them is decoded: the
// word in the bytes of its code page (UTF-8 or a single-byte one), each character as any unit
// that lower-cases to it unless the case must match, soft hyphens between them skipped as the
// decoding drops them. A vectorised scan looks for the last byte of the first character's forms;
// each hit is then checked byte by byte. Wherever the decoded text holds the word, its bytes are
// found; a hit only says the text may hold it.
class WordBytes {
 public:
  // The word: characters above U+0020, no soft hyphen, surrogate or U+FFFD, lower-cased unless
  // matchCase.
  WordBytes(const ParagraphDecoder& decoder, std::u16string_view word, bool matchCase);

  // Whether the code page allows it; where it does not, every paragraph may hold the word.
  bool Usable() const { return usable_; }
  const std::u16string& Word() const { return word_; }
  bool MatchCase() const { return matchCase_; }

  // Where the first hit starts whose first character ends in [from, end), at begin or later;
  // null when there is none. The bytes from begin to limit may be read: a hit whose check runs
  // past limit counts. The next look for a hit goes on from `from` as it is left.
  const std::uint8_t* Find(const std::uint8_t* begin, const std::uint8_t*& from,
                           const std::uint8_t* end, const std::uint8_t* limit) const;

 private:
  // Whether the word may stand at start.
  bool Holds(const std::uint8_t* start, const std::uint8_t* limit) const;
  // The unit of the character at `at`, moving past it and the soft hyphens before it: -1 for
  // bytes that make no unit of the word, -2 when the bytes run past limit.
  int NextUnit(const std::uint8_t*& at, const std::uint8_t* limit) const;
  const std::uint8_t* Scan(const std::uint8_t* from, const std::uint8_t* end) const;

  std::u16string word_;
  bool matchCase_;
  bool utf8_ = false;
  bool usable_ = false;
  const std::array<char16_t, 256>* table_ = nullptr;
  // Of each byte that ends a form of the first character, the lengths of those forms: bit k
  // for k + 1 bytes.
  std::array<std::uint8_t, 256> lengths_{};
  std::string needles_;  // the bytes that end a form, for the scan
};

}  // namespace tovin
