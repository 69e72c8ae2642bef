/*
 * Searches a text's raw bytes for a word in two stages. The constructor works out which bytes can
 * end the word's first character in the decoder's code page, and how long each such form is, into
 * lengths_ and needles_. Find takes candidate bytes from Scan, steps back to where the character
 * would begin and has Holds compare the word through NextUnit. Doubt at the limit counts as a
 * match, so a hit still has to be confirmed by decoding.
 */
#include "formats/plaintext/WordBytes.h"

#include <cstring>

#include "core/TextHelpers.h"
#include "formats/plaintext/ParagraphDecoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovin {

namespace {

constexpr char16_t kSoftHyphen = 0x00AD;
// Both codes are negative, so neither can equal a char16_t of the word when Holds compares them as
// int.
constexpr int kNoUnit = -1;
constexpr int kCut = -2;

// The bytes of a UTF-16 unit that is no surrogate in UTF-8.
int EncodeUnit(char16_t unit, std::uint8_t* out) {
  if (unit < 0x80) {
    out[0] = static_cast<std::uint8_t>(unit);
    return 1;
  }
  if (unit < 0x800) {
    out[0] = static_cast<std::uint8_t>(0xC0 | unit >> 6);
    out[1] = static_cast<std::uint8_t>(0x80 | (unit & 0x3F));
    return 2;
  }
  out[0] = static_cast<std::uint8_t>(0xE0 | unit >> 12);
  out[1] = static_cast<std::uint8_t>(0x80 | ((unit >> 6) & 0x3F));
  out[2] = static_cast<std::uint8_t>(0x80 | (unit & 0x3F));
  return 3;
}

bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

}  // namespace

WordBytes::WordBytes(const ParagraphDecoder& decoder, std::u16string_view word, bool matchCase)
    : word_(word), matchCase_(matchCase) {
  table_ = decoder.SingleByteTable();
  utf8_ = !table_ && decoder.CountsUtf8();
  // With neither a table nor UTF-8, usable_ stays false and Find gives null at once, which then
  // says nothing about the text.
  if (word_.empty() || (!table_ && !utf8_)) return;
  auto fold = [matchCase](char16_t unit) { return matchCase ? unit : ToLower(unit); };
  const char16_t first = word_[0];
  if (table_) {
    for (int byte = 0; byte < 256; ++byte)
      if (fold((*table_)[byte]) == first) lengths_[byte] |= 1;
  } else {
    // The counter is wider than char16_t, which would wrap after 0xFFFF and never end the loop.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
      if (IsSurrogate(unit) || fold(static_cast<char16_t>(unit)) != first) continue;
      std::uint8_t bytes[3];
      int length = EncodeUnit(static_cast<char16_t>(unit), bytes);
      // For a word starting with U+0436 (D0 B6), byte B6 gets bit 1, value 2; if U+0416 (D0 96)
      // folds to it, 96 gets the same.
      lengths_[bytes[length - 1]] |= static_cast<std::uint8_t>(1 << (length - 1));
    }
  }
  for (int byte = 0; byte < 256; ++byte)
    if (lengths_[byte]) needles_ += static_cast<char>(byte);
  usable_ = !needles_.empty();
}

int WordBytes::NextUnit(const std::uint8_t*& at, const std::uint8_t* limit) const {
  for (;;) {
    if (at >= limit) return kCut;
    char32_t unit;
    if (table_) {
      unit = (*table_)[*at++];
    } else {
      // The shortest form only, as the decoding reads it: anything else makes no unit here.
      const std::uint8_t lead = *at;
      // C0 and C1 could lead only overlong forms, and leads from F0 up encode characters beyond
      // 0xFFFF, which no single unit of the word can equal.
      int length = lead < 0x80                    ? 1
                   : lead >= 0xC2 && lead <= 0xDF ? 2
                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                                  : 0;
      if (length == 0) return kNoUnit;
      if (limit - at < length) return kCut;
      unit = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
      for (int k = 1; k < length; ++k) {
        if ((at[k] & 0xC0) != 0x80) return kNoUnit;
        unit = unit << 6 | (at[k] & 0x3F);
      }
      // E0 80 80 would pass the checks above yet encode 0; two-byte forms need no such test, as a
      // lead of C2 or more gives at least 0x80.
      if ((length == 3 && unit < 0x800) || IsSurrogate(unit)) return kNoUnit;
      at += length;
    }
    if (unit != kSoftHyphen)
      return static_cast<int>(matchCase_ ? unit : ToLower(static_cast<char16_t>(unit)));
  }
}

bool WordBytes::Holds(const std::uint8_t* start, const std::uint8_t* limit) const {
  const std::uint8_t* at = start;
  for (char16_t wanted : word_) {
    const int unit = NextUnit(at, limit);
    if (unit == kCut) return true;
    if (unit != wanted) return false;
  }
  return true;
}

// The first byte in [from, end) that ends a form of the first character, or end.
const std::uint8_t* WordBytes::Scan(const std::uint8_t* from, const std::uint8_t* end) const {
  if (needles_.size() == 1) {
    const void* found = std::memchr(from, static_cast<unsigned char>(needles_[0]),
                                    static_cast<std::size_t>(end - from));
    return found ? static_cast<const std::uint8_t*>(found) : end;
  }
#if defined(__SSE2__)
  if (needles_.size() <= 4) {
    __m128i needles[4];
    // Spare slots repeat the first needle, so they add no false matches.
    for (std::size_t k = 0; k < 4; ++k)
      needles[k] = _mm_set1_epi8(needles_[k < needles_.size() ? k : 0]);
    for (; end - from >= 16; from += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      __m128i any = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(block, needles[0]), _mm_cmpeq_epi8(block, needles[1])),
          _mm_or_si128(_mm_cmpeq_epi8(block, needles[2]), _mm_cmpeq_epi8(block, needles[3])));
      // Bit k of the mask stands for byte k, so the lowest set bit is the earliest match.
      if (int mask = _mm_movemask_epi8(any))
        return from + __builtin_ctz(static_cast<unsigned>(mask));
    }
  }
#endif
  while (from < end && !lengths_[*from]) ++from;
  return from;
}

const std::uint8_t* WordBytes::Find(const std::uint8_t* begin, const std::uint8_t*& from,
                                    const std::uint8_t* end, const std::uint8_t* limit) const {
  if (!usable_) return nullptr;
  for (const std::uint8_t* at = Scan(from, end); at < end; at = Scan(at + 1, end)) {
    for (int length = 1; length <= 3; ++length) {
      // A form that would begin before begin is passed over; one beginning before from is still
      // accepted.
      if (!(lengths_[*at] & (1 << (length - 1))) || at - begin < length - 1) continue;
      const std::uint8_t* start = at - (length - 1);
      if (Holds(start, limit)) {
        from = at + 1;
        return start;
      }
    }
  }
  from = end;
  return nullptr;
}

}  // namespace tovin
