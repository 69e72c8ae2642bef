/*
 * Turns a paragraph's bytes into UTF-16 text with white space collapsed, and finds that text's
 * length, without converting where it can. The constructor picks the counting path from the
 * encoding: a table of byte classes, a walk over UTF-8 sequences, or full conversion. The paths
 * must agree with NormalizeWhiteSpace, because Text builds its characters through it and
 * PlainTextFile passes a stored count as Text's limit.
 */
#include "formats/ParagraphDecoder.h"

#include "core/CodePages.h"

namespace tovin {

namespace {

constexpr char16_t kSoftHyphen = 0x00AD;
constexpr int kUtf8CodePage = 65001;

// What a character does to the paragraph's length.
enum CharClass : std::uint8_t {
  kWord = 0,   // one character of a word
  kSpace = 1,  // white space between words
  kNone = 2,   // dropped without ending a word (the soft hyphen)
};

CharClass ClassOf(char32_t unit) {
  if (unit == kSoftHyphen) return kNone;
  return unit <= 0x20 ? kSpace : kWord;
}

// The running count of normalised characters: a word's characters, plus one space before every
// word but the first.
struct Counter {
  int count = 0;
  bool gap = false;
  bool any = false;

  void Add(CharClass c, int units) {
    if (c == kWord) {
      count += units + (gap ? 1 : 0);
      gap = false;
      any = true;
    } else if (c == kSpace) {
      gap = any;
    }
  }
};

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Returns the full normalised length even when out is null or limit is smaller; only the writing
// stops at limit. A space waits in gap until the next word character, so runs at either end
// vanish: "  a  b " gives "a b", length 3.
int NormalizeWhiteSpace(std::u16string_view units, char16_t* out, int limit) {
  int count = 0;
  bool gap = false;
  bool any = false;
  auto put = [&](char16_t unit) {
    if (out && count < limit) out[count] = unit;
    ++count;
  };
  for (char16_t unit : units) {
    CharClass c = ClassOf(unit);
    if (c == kSpace) {
      gap = any;
    } else if (c == kWord) {
      if (gap) put(u' ');
      put(unit);
      gap = false;
      any = true;
    }
  }
  return count;
}

ParagraphDecoder::ParagraphDecoder(int encoding) : encoding_(encoding), kind_(Kind::Decoded) {
  if (const ByteToWide* table = DecodeTable(encoding)) {
    kind_ = Kind::SingleByte;
    // The class comes from the decoded character, not the byte, so the soft hyphen is dropped at
    // whatever byte the table puts it.
    for (int byte = 0; byte < 256; ++byte) classes_[byte] = ClassOf((*table)[byte]);
  } else if (CodePageNumber(encoding) == kUtf8CodePage && FindCodePage(kUtf8CodePage) == encoding) {
    kind_ = Kind::Utf8;
  }
}

int ParagraphDecoder::Count(const std::uint8_t* bytes, int n) {
  if (kind_ == Kind::SingleByte) return CountSingleByte(bytes, n);
  if (kind_ == Kind::Utf8) {
    // A negative count means malformed UTF-8; the whole paragraph is then counted through the
    // converter, as Text will decode it.
    int count = CountUtf8(bytes, n);
    if (count >= 0) return count;
  }
  return NormalizeWhiteSpace(Decode(bytes, n), nullptr, 0);
}

std::u16string ParagraphDecoder::Text(const std::uint8_t* bytes, int n, int limit) {
  std::u16string text(static_cast<std::size_t>(limit), u' ');
  int count = NormalizeWhiteSpace(Decode(bytes, n), text.data(), limit);
  if (count < limit) text.resize(static_cast<std::size_t>(count));
  return text;
}

int ParagraphDecoder::CountSingleByte(const std::uint8_t* bytes, int n) const {
  int count = 0;
  int gap = 0;
  int any = 0;
  for (int i = 0; i < n; ++i) {
    std::uint8_t c = classes_[bytes[i]];
    int word = c == kWord;
    // Counter's rule without branches: for "a b" the bytes add 1, 0 and 2, the last being the word
    // character plus its pending space.
    count += word + (word & gap);
    any |= word;
    // A soft hyphen leaves a pending gap standing, while a word character clears it.
    gap = c == kSpace ? any : gap & (word ^ 1);
  }
  return count;
}

int ParagraphDecoder::CountUtf8(const std::uint8_t* bytes, int n) const {
  Counter counter;
  int i = 0;
  while (i < n) {
    std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      counter.Add(lead <= 0x20 ? kSpace : kWord, 1);
      ++i;
      continue;
    }
    // The shortest form only, no surrogates, nothing beyond U+10FFFF: anything else is left to
    // the converter, whose handling of bad bytes the count must match.
    int length;
    // Range of the second byte, narrowed below for the leads E0, ED, F0 and F4.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return -1;
    }
    // The length test comes first, so a sequence cut off by the end is not read past n.
    if (i + length > n || bytes[i + 1] < low || bytes[i + 1] > high) return -1;
    for (int k = 2; k < length; ++k)
      if (!IsContinuation(bytes[i + k])) return -1;
    bool softHyphen = lead == 0xC2 && bytes[i + 1] == 0xAD;
    // The count is in UTF-16 units: a four-byte sequence becomes a surrogate pair and counts two.
    counter.Add(softHyphen ? kNone : kWord, length == 4 ? 2 : 1);
    i += length;
  }
  return counter.count;
}

std::u16string_view ParagraphDecoder::Decode(const std::uint8_t* bytes, int n) {
  std::size_t size = static_cast<std::size_t>(n);
  std::size_t needed = CountChars(encoding_, bytes, size);
  // The buffer is reused and never shrinks, so the returned view holds only until the next Decode.
  if (units_.size() < needed) units_.resize(needed);
  std::size_t written = ConvertToWide(encoding_, bytes, size, units_.data(), needed);
  return {units_.data(), written};
}

}  // namespace tovin
