#include "formats/plaintext/ParagraphDecoder.h"

#include <algorithm>
#include <cstring>

#include "core/CodePages.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Writes normalised text as units arrive, at most limit units; see NormalizeWhiteSpace.
struct Normalizer {
  char16_t* out;
  int limit;
  int count = 0;
  bool gap = false;
  bool any = false;

  void Put(char16_t unit) {
    if (count < limit) out[count] = unit;
    ++count;
  }
  void Add(char16_t unit) {
    CharClass c = ClassOf(unit);
    if (c == kSpace) {
      gap = any;
    } else if (c == kWord) {
      if (gap) Put(u' ');
      Put(unit);
      gap = false;
      any = true;
    }
  }
};

// Normalised text of decoded units into out, at most limit units; answers the units the text
// makes. A line of words with single blanks between them, the usual case, maps unit by unit.
int NormalizeInto(std::u16string_view units, char16_t* out, int limit) {
  auto blank = [](char16_t unit) { return ClassOf(unit) != kWord; };
  std::size_t first = 0;
  std::size_t last = units.size();
  while (first < last && blank(units[first])) ++first;
  while (last > first && blank(units[last - 1])) --last;
  if (static_cast<int>(last - first) == limit) {
    // Exactly one character a unit: nothing was dropped, so every blank is a single space.
    for (std::size_t i = first; i < last; ++i) out[i - first] = units[i] > 0x20 ? units[i] : u' ';
    return limit;
  }
  Normalizer normalizer{out, limit};
  for (std::size_t i = first; i < last; ++i) normalizer.Add(units[i]);
  return normalizer.count;
}

// Decodes well-formed UTF-8 into out (room for n units); -1 at the first byte that is not (the
// code page's converter then decides what bad bytes give, and the count must agree with it).
int DecodeUtf8(const std::uint8_t* bytes, int n, char16_t* out) {
  char16_t* start = out;
  int i = 0;
  while (i < n) {
    std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      *out++ = lead;
      ++i;
      continue;
    }
    // The shortest form only, no surrogates, nothing beyond U+10FFFF.
    int length;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return -1;
    }
    if (i + length > n || bytes[i + 1] < low || bytes[i + 1] > high) return -1;
    for (int k = 1; k < length; ++k) {
      if (!IsContinuation(bytes[i + k])) return -1;
      c = (c << 6) | (bytes[i + k] & 0x3F);
    }
    if (c >= 0x10000) {
      *out++ = static_cast<char16_t>(0xD7C0 + (c >> 10));
      *out++ = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(c);
    }
    i += length;
  }
  return static_cast<int>(out - start);
}

#if defined(__SSE2__)
// Counting sixteen bytes at a time, for the common texts: a byte of 0x21 or more is part of a
// word, anything below is white space, so the count is the word bytes plus one space before
// every word but the first. Answers -1 when the bytes need the careful count: a soft hyphen, or
// for UTF-8 anything but ASCII and well-formed two-byte sequences.
int CountInBlocks(const std::uint8_t* bytes, int n, bool utf8, int softHyphenByte) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);
  const __m128i wordLow = _mm_set1_epi8(0x21);
  const __m128i softHyphen = _mm_set1_epi8(static_cast<char>(softHyphenByte));
  const __m128i c2Byte = _mm_set1_epi8(static_cast<char>(0xC2));
  // 0xFF in the lanes whose byte lies in low..high.
  auto inRange = [](__m128i v, int low, int high) {
    __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low)));
    __m128i limit = _mm_set1_epi8(static_cast<char>(high - low));
    return _mm_cmpeq_epi8(_mm_min_epu8(shifted, limit), shifted);
  };
  // The lanes moved up by one, the last lane of the block before coming in first.
  auto after = [](__m128i lanes, __m128i before) {
    return _mm_or_si128(_mm_slli_si128(lanes, 1), _mm_srli_si128(before, 15));
  };
  // Adds the number of set lanes to a pair of 64-bit sums.
  auto tally = [&](__m128i sum, __m128i lanes) {
    return _mm_add_epi64(sum, _mm_sad_epu8(_mm_and_si128(lanes, one), zero));
  };
  __m128i chars = zero;
  __m128i words = zero;
  __m128i lastWord = zero;
  __m128i lastLead = zero;
  __m128i lastC2 = zero;
  for (int at = 0; at < n; at += 16) {
    __m128i v;
    if (n - at >= 16) {
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    } else {
      alignas(16) std::uint8_t tail[16] = {};
      std::memcpy(tail, bytes + at, static_cast<std::size_t>(n - at));
      v = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
    }
    __m128i word = _mm_cmpeq_epi8(_mm_max_epu8(v, wordLow), v);
    __m128i units = word;
    if (utf8) {
      __m128i continuation = inRange(v, 0x80, 0xBF);
      __m128i lead = inRange(v, 0xC2, 0xDF);
      __m128i other = _mm_or_si128(inRange(v, 0xC0, 0xC1), inRange(v, 0xE0, 0xFF));
      __m128i c2 = _mm_cmpeq_epi8(v, c2Byte);
      __m128i shy = _mm_and_si128(_mm_cmpeq_epi8(v, softHyphen), after(c2, lastC2));
      if (_mm_movemask_epi8(_mm_or_si128(other, shy)) != 0 ||
          _mm_movemask_epi8(_mm_cmpeq_epi8(continuation, after(lead, lastLead))) != 0xFFFF)
        return -1;
      lastLead = lead;
      lastC2 = c2;
      units = _mm_andnot_si128(continuation, word);
    } else if (softHyphenByte >= 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(v, softHyphen)) != 0) {
      return -1;
    }
    chars = tally(chars, units);
    words = tally(words, _mm_andnot_si128(after(word, lastWord), word));
    lastWord = word;
  }
  // A sequence cut by the end is the converter's to decode.
  if (_mm_movemask_epi8(lastLead) & 0x8000) return -1;
  auto total = [](__m128i sum) {
    return _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_srli_si128(sum, 8));
  };
  int wordCount = total(words);
  return total(chars) + (wordCount > 0 ? wordCount - 1 : 0);
}
#else
int CountInBlocks(const std::uint8_t*, int, bool, int) { return -1; }
#endif

}  // namespace

int NormalizeWhiteSpace(std::u16string_view units, char16_t* out, int limit) {
  Normalizer normalizer{out, out ? limit : 0};
  for (char16_t unit : units) normalizer.Add(unit);
  return normalizer.count;
}

ParagraphDecoder::ParagraphDecoder(int encoding) : encoding_(encoding), kind_(Kind::Decoded) {
  if (const ByteToWide* table = DecodeTable(encoding)) {
    kind_ = Kind::SingleByte;
    table_ = table;
    int softHyphens = 0;
    asciiLike_ = true;
    for (int byte = 0; byte < 256; ++byte) {
      classes_[byte] = ClassOf((*table)[byte]);
      if ((classes_[byte] == kSpace) != (byte <= 0x20)) asciiLike_ = false;
      if (classes_[byte] == kNone) {
        softHyphenByte_ = byte;
        ++softHyphens;
      }
    }
    if (softHyphens > 1) asciiLike_ = false;
  } else if (CodePageNumber(encoding) == kUtf8CodePage) {
    kind_ = Kind::Utf8;
  }
}

int ParagraphDecoder::Count(const std::uint8_t* bytes, int n) {
  if (kind_ == Kind::SingleByte) {
    int count = asciiLike_ ? CountInBlocks(bytes, n, false, softHyphenByte_) : -1;
    return count >= 0 ? count : CountSingleByte(bytes, n);
  }
  if (kind_ == Kind::Utf8) {
    int count = CountInBlocks(bytes, n, true, 0xAD);
    if (count >= 0) return count;
  }
  return NormalizeWhiteSpace(Decode(bytes, n), nullptr, 0);
}

std::u16string ParagraphDecoder::Text(const std::uint8_t* bytes, int n, int limit) {
  std::u16string text(static_cast<std::size_t>(limit), u' ');
  int count = NormalizeInto(Decode(bytes, n), text.data(), limit);
  text.resize(static_cast<std::size_t>(std::min(count, limit)));
  return text;
}

int ParagraphDecoder::CountSingleByte(const std::uint8_t* bytes, int n) const {
  int count = 0;
  int gap = 0;
  int any = 0;
  for (int i = 0; i < n; ++i) {
    std::uint8_t c = classes_[bytes[i]];
    int word = c == kWord;
    count += word + (word & gap);
    any |= word;
    gap = c == kSpace ? any : gap & (word ^ 1);
  }
  return count;
}

std::u16string_view ParagraphDecoder::Decode(const std::uint8_t* bytes, int n) {
  std::size_t size = static_cast<std::size_t>(n);
  // Code pages give at most two units a byte; the exact count costs a second conversion, so it
  // is asked for only when that room is not enough.
  std::size_t room = 2 * size + 16;
  if (units_.size() < room) units_.resize(room);
  if (kind_ == Kind::SingleByte) {
    for (std::size_t i = 0; i < size; ++i) units_[i] = (*table_)[bytes[i]];
    return {units_.data(), size};
  }
  if (kind_ == Kind::Utf8) {
    // A paragraph cut at its byte limit may begin or end inside a character. The converter
    // takes those few bytes on their own (it starts afresh at every character), the rest is
    // decoded here.
    int head = 0;
    while (head < n && head < 3 && IsContinuation(bytes[head])) ++head;
    int tail = n;
    for (int i = n - 1; i >= head && i >= n - 3; --i) {
      if (IsContinuation(bytes[i])) continue;
      int length = bytes[i] >= 0xF0 ? 4 : (bytes[i] >= 0xE0 ? 3 : (bytes[i] >= 0xC0 ? 2 : 1));
      if (i + length > n) tail = i;
      break;
    }
    std::size_t written =
        ConvertToWide(encoding_, bytes, static_cast<std::size_t>(head), units_.data(), room);
    int middle = DecodeUtf8(bytes + head, tail - head, units_.data() + written);
    if (middle >= 0) {
      written += static_cast<std::size_t>(middle);
      written += ConvertToWide(encoding_, bytes + tail, static_cast<std::size_t>(n - tail),
                               units_.data() + written, room - written);
      return {units_.data(), written};
    }
  }
  std::size_t written = ConvertToWide(encoding_, bytes, size, units_.data(), room);
  if (written == room) {
    units_.resize(CountChars(encoding_, bytes, size));
    written = ConvertToWide(encoding_, bytes, size, units_.data(), units_.size());
  }
  return {units_.data(), written};
}

}  // namespace tovin
