/*
 * Turns UTF-8 into UTF-16 with one walk that both counting and converting use. Because the rules
 * are shared, CountChars gives exactly the capacity Convert needs for the same bytes. Bad input
 * shortens the result and is not reported.
 */
#include "core/Utf8Decoder.h"

namespace tovin {
namespace {

bool IsTrail(unsigned char b) { return (b & 0xC0) == 0x80; }

// Walks the bytes by the decoder's rules and hands each code point to emit, which answers false
// to stop.
template <typename Emit>
void Decode(const char* bytes, std::size_t n, Emit emit) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  while (i < n) {
    unsigned char lead = in[i];
    if (lead < 0x80) {
      if (!emit(lead)) return;
      i += 1;
    } else if (lead <= 0xDF) {
      if (i + 1 >= n) return;
      // Only the lead is skipped, so the ASCII byte is read again by itself: C3 41 gives "A".
      if (in[i + 1] < 0x80) {
        i += 1;
        continue;
      }
      if (!emit(((lead & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu))) return;
      i += 2;
    } else {
      // The trail bytes present are checked before the input counts as cut: a final E2 41 still
      // gives "A", while a final E2 82 ends the walk.
      if ((i + 1 < n && !IsTrail(in[i + 1])) || (i + 2 < n && !IsTrail(in[i + 2]))) {
        i += 1;
        continue;
      }
      if (i + 2 >= n) return;
      if (lead >= 0xF0 && lead <= 0xF4) {
        if (i + 3 >= n) return;
        char32_t c = ((lead & 0x07u) << 18) | ((in[i + 1] & 0x3Fu) << 12) |
                     ((in[i + 2] & 0x3Fu) << 6) | (in[i + 3] & 0x3Fu);
        if (IsTrail(in[i + 3]) && c >= 0x10000 && c <= 0x10FFFF) {
          if (!emit(c)) return;
          i += 4;
          continue;
        }
      }
      if (!emit(((lead & 0x0Fu) << 12) | ((in[i + 1] & 0x3Fu) << 6) | (in[i + 2] & 0x3Fu))) return;
      i += 3;
    }
  }
}

std::size_t Units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

}  // namespace

std::size_t Utf8Decoder::CountChars(const char* bytes, std::size_t n) const {
  std::size_t count = 0;
  Decode(bytes, n, [&](char32_t c) {
    count += Units(c);
    return true;
  });
  return count;
}

std::size_t Utf8Decoder::Convert(const char* bytes, std::size_t n, char16_t* out,
                                 std::size_t capacity) const {
  std::size_t count = 0;
  Decode(bytes, n, [&](char32_t c) {
    // A pair is written whole or not at all, so output may stop one unit short of capacity.
    if (count + Units(c) > capacity) return false;
    if (c > 0xFFFF) {
      // 0xD7C0 is 0xD800 less 0x10000 >> 10, so U+1F600 gives D83D, then DE00.
      out[count++] = static_cast<char16_t>(0xD7C0 + (c >> 10));
      out[count++] = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    } else {
      out[count++] = static_cast<char16_t>(c);
    }
    return true;
  });
  return count;
}

}  // namespace tovin
