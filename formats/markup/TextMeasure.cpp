#include "formats/markup/TextMeasure.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/VectorWidth.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace tovin {

namespace {

// Every UTF-8 lead byte is a unit, a four-byte one two.
std::size_t UnitsOf(std::uint8_t byte) {
  return static_cast<std::size_t>((byte > 0x20) & ((byte & 0xC0) != 0x80)) + (byte >= 0xF0);
}

#if defined(__SSE2__)
// Each byte of bytes[1...] counts as 0 to 3: one when it starts a unit, one more for a four-byte
// lead (the second unit of its pair) and one when it starts a word, which brings the space before
// it. A block of bytes is compared with the block one byte before it; the last, partial block is
// taken as the block that ends the text, without the lanes already counted. Compare masks are -1
// where true, so subtracting them counts, and the byte lanes are summed at every block. The same
// two loads show a soft hyphen's second byte after its first: those lanes are or-ed into hyphens.
__m128i CountedLanes(const std::uint8_t* at, __m128i& hyphens) {
  const __m128i space = _mm_set1_epi8(0x20);
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
  __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(v, space), v);
  __m128i blankBefore = _mm_cmpeq_epi8(_mm_min_epu8(before, space), before);
  __m128i follower = _mm_cmpgt_epi8(_mm_set1_epi8(-64), v);  // 0x80...0xBF, as signed bytes
  __m128i four = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(-16)), v);  // 0xF0 and above
  __m128i unit = _mm_andnot_si128(_mm_or_si128(blank, follower), _mm_set1_epi8(-1));
  __m128i counted = _mm_sub_epi8(_mm_sub_epi8(_mm_setzero_si128(), unit), four);
  hyphens = _mm_or_si128(hyphens, _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(-83)),
                                                _mm_cmpeq_epi8(before, _mm_set1_epi8(-62))));
  return _mm_sub_epi8(counted, _mm_andnot_si128(blank, blankBefore));
}

std::size_t Total(__m128i sums) {
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums) +
                                  _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

// A soft hyphen found is told through hyphen, which is left alone otherwise.
std::size_t CountSse2(const std::uint8_t* bytes, std::size_t size, bool& hyphen) {
  __m128i sums = _mm_setzero_si128();
  __m128i hyphens = _mm_setzero_si128();
  auto add = [&](__m128i lanes) {
    sums = _mm_add_epi64(sums, _mm_sad_epu8(lanes, _mm_setzero_si128()));
  };
  std::size_t k = 1;
  for (; k + 16 <= size; k += 16) add(CountedLanes(bytes + k, hyphens));
  if (k < size) {
    std::size_t start = size - 16;
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i fresh = _mm_cmpgt_epi8(index, _mm_set1_epi8(static_cast<char>(k - start - 1)));
    add(_mm_and_si128(CountedLanes(bytes + start, hyphens), fresh));
  }
  hyphen |= _mm_movemask_epi8(hyphens) != 0;
  return Total(sums);
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same 32 bytes at a time.
__attribute__((target("avx2"))) std::size_t CountAvx2(const std::uint8_t* bytes, std::size_t size,
                                                      bool& hyphen) {
  const __m256i space = _mm256_set1_epi8(0x20);
  __m256i hyphens = _mm256_setzero_si256();
  auto lanesAt = [&](const std::uint8_t* at) __attribute__((target("avx2"))) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
    __m256i blank = _mm256_cmpeq_epi8(_mm256_min_epu8(v, space), v);
    __m256i blankBefore = _mm256_cmpeq_epi8(_mm256_min_epu8(before, space), before);
    __m256i follower = _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), v);
    __m256i four = _mm256_cmpeq_epi8(_mm256_max_epu8(v, _mm256_set1_epi8(-16)), v);
    __m256i unit = _mm256_andnot_si256(_mm256_or_si256(blank, follower), _mm256_set1_epi8(-1));
    __m256i counted = _mm256_sub_epi8(_mm256_sub_epi8(_mm256_setzero_si256(), unit), four);
    hyphens = _mm256_or_si256(hyphens,
                              _mm256_and_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(-83)),
                                               _mm256_cmpeq_epi8(before, _mm256_set1_epi8(-62))));
    return _mm256_sub_epi8(counted, _mm256_andnot_si256(blank, blankBefore));
  };
  __m256i sums = _mm256_setzero_si256();
  std::size_t k = 1;
  for (; k + 32 <= size; k += 32)
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(lanesAt(bytes + k), _mm256_setzero_si256()));
  if (k < size) {
    std::size_t start = size - 32;
    const __m256i index =
        _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                         21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    __m256i fresh = _mm256_cmpgt_epi8(index, _mm256_set1_epi8(static_cast<char>(k - start - 1)));
    __m256i lanes = _mm256_and_si256(lanesAt(bytes + start), fresh);
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(lanes, _mm256_setzero_si256()));
  }
  hyphen |= _mm256_movemask_epi8(hyphens) != 0;
  return Total(_mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)));
}

// Texts that fill a block of 32 beyond their first byte go 32 bytes at a time where the scans
// may.
std::size_t CountWide(const std::uint8_t* bytes, std::size_t size, bool& hyphen) {
  if (ScanWidth() == VectorWidth::Avx2 && size > 32) return CountAvx2(bytes, size, hyphen);
  return CountSse2(bytes, size, hyphen);
}
#else
std::size_t CountWide(const std::uint8_t* bytes, std::size_t size, bool& hyphen) {
  return CountSse2(bytes, size, hyphen);
}
#endif

// The count of the text, 16 or 32 bytes at a time.
std::size_t CountVectors(const std::uint8_t* bytes, std::size_t size, bool& hyphen) {
  if (size > 16) return UnitsOf(bytes[0]) + (bytes[0] > 0x20) + CountWide(bytes, size, hyphen);
  // Short text is counted as one block after white space, padded with zero bytes, which are
  // white space too and count nothing. It comes in two overlapping pieces of a fixed size,
  // plain moves where a copy of any size would be a call.
  alignas(16) std::uint8_t padded[32] = {};
  std::memset(padded, ' ', 16);
  std::uint8_t* to = padded + 16;
  if (size >= 8) {
    std::memcpy(to, bytes, 8);
    std::memcpy(to + size - 8, bytes + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, bytes, 4);
    std::memcpy(to + size - 4, bytes + size - 4, 4);
  } else {
    to[0] = bytes[0];
    to[size / 2] = bytes[size / 2];
    to[size - 1] = bytes[size - 1];
  }
  __m128i hyphens = _mm_setzero_si128();
  const std::size_t counted =
      Total(_mm_sad_epu8(CountedLanes(padded + 16, hyphens), _mm_setzero_si128()));
  hyphen |= _mm_movemask_epi8(hyphens) != 0;
  return counted;
}
#endif

// The same byte by byte.
std::size_t CountBytes(const std::uint8_t* bytes, std::size_t size, bool& hyphen) {
  std::size_t counted = UnitsOf(bytes[0]) + (bytes[0] > 0x20);
  for (std::size_t k = 1; k < size; ++k) {
    counted += UnitsOf(bytes[k]) + ((bytes[k] > 0x20) & (bytes[k - 1] <= 0x20));
    hyphen |= bytes[k] == 0xAD && bytes[k - 1] == 0xC2;
  }
  return counted;
}

// The first byte starts a word unless it is white space; every word after the first brings one
// space, and text without words counts nothing. At the width the scans use.
std::size_t Count(const std::uint8_t* bytes, std::size_t size, bool& hyphen) {
#if defined(__SSE2__)
  if (ScanWidth() != VectorWidth::Bytes) return CountVectors(bytes, size, hyphen);
#endif
  return CountBytes(bytes, size, hyphen);
}

}  // namespace

int ShownUnits(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t size = text.size();
  int shown = 0;
  bool inWord = false;
  bool gap = false;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = bytes[i];
    if (byte == 0xC2 && i + 1 < size && bytes[i + 1] == 0xAD) {
      ++i;  // dropped, and the word goes on
      continue;
    }
    if (byte <= 0x20) {
      gap = gap || inWord;
      inWord = false;
      continue;
    }
    if ((byte & 0xC0) == 0x80) continue;  // the rest of a character already counted
    if (gap && shown > 0) ++shown;
    gap = false;
    shown += 1 + (byte >= 0xF0);
    inWord = true;
  }
  return shown;
}

TextMeasure MeasureText(std::string_view text) {
  TextMeasure measure;
  if (text.empty()) return measure;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t size = text.size();
  measure.leading = bytes[0] <= 0x20;
  measure.trailing = bytes[size - 1] <= 0x20;
  const std::size_t counted = Count(bytes, size, measure.softHyphen);
  measure.units = counted > 0 ? static_cast<int>(counted) - 1 : 0;
  return measure;
}

}  // namespace tovin
