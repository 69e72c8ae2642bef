#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovin {

// Writes text with its white space normalised, as plain-text paragraphs are shown: units up to
// 0x20 and the soft hyphen U+00AD are white space; leading and trailing white space goes, every
// inner run becomes one space, and a soft hyphen inside a word is dropped. Writes at most limit
// units to out (nothing when out is null) and answers the units the whole text makes.
int NormalizeWhiteSpace(std::u16string_view units, char16_t* out, int limit);

// Decodes the bytes of plain-text paragraphs in one code page and normalises their white space.
// Counting at indexing time and building the text later give the same length. Single-byte code
// pages and valid UTF-8 are counted straight from the bytes; everything else is decoded first.
class ParagraphDecoder {
 public:
  explicit ParagraphDecoder(int encoding);

  int Encoding() const { return encoding_; }

  // The characters the bytes make.
  int Count(const std::uint8_t* bytes, int n);
  // Whether Count gives what the plain byte rule gives (bytes above 0x20 are characters, the
  // one soft hyphen byte aside) for a single-byte code page, or the rule for ASCII and
  // two-byte sequences for UTF-8: a scan may then count most text itself.
  bool CountsSingleBytes() const { return kind_ == Kind::SingleByte && asciiLike_; }
  bool CountsUtf8() const { return kind_ == Kind::Utf8; }
  int SoftHyphenByte() const { return softHyphenByte_; }
  // The units of a single-byte code page, byte by byte; null for any other.
  const std::array<char16_t, 256>* SingleByteTable() const { return table_; }
  // The text the bytes make, at most limit units.
  std::u16string Text(const std::uint8_t* bytes, int n, int limit);

 private:
  enum class Kind { SingleByte, Utf8, Decoded };
  int CountSingleByte(const std::uint8_t* bytes, int n) const;
  std::u16string_view Decode(const std::uint8_t* bytes, int n);

  int encoding_;
  Kind kind_;
  const std::array<char16_t, 256>* table_ = nullptr;  // single-byte decoding
  std::array<std::uint8_t, 256> classes_{};
  // Bytes below 0x21 are exactly the white space, and at most this one byte is a soft hyphen.
  bool asciiLike_ = false;
  int softHyphenByte_ = -1;
  std::vector<char16_t> units_;
};

}  // namespace tovin
