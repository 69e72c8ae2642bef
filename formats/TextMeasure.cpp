#include "formats/TextMeasure.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovin {

namespace {

// Every UTF-8 lead byte is a unit, a four-byte one two.
std::size_t UnitsOf(std::uint8_t byte) {
  return static_cast<std::size_t>((byte > 0x20) & ((byte & 0xC0) != 0x80)) + (byte >= 0xF0);
}

#if defined(__SSE2__)
// For the 16 bytes at bytes + k (k > 0): -1 in the lanes of bytes that start a unit, of
// four-byte leads (the second unit of their pair) and of the first bytes of words.
struct Lanes {
  __m128i units;
  __m128i wide;
  __m128i wordStarts;
};

Lanes ClassifyAt(const std::uint8_t* bytes, std::size_t k) {
  const __m128i space = _mm_set1_epi8(0x20);
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
  __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k - 1));
  __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(v, space), v);
  __m128i blankBefore = _mm_cmpeq_epi8(_mm_min_epu8(before, space), before);
  __m128i follower = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xC0))),
                                    _mm_set1_epi8(static_cast<char>(0x80)));
  __m128i four = _mm_set1_epi8(static_cast<char>(0xF0));
  return {_mm_andnot_si128(_mm_or_si128(blank, follower), _mm_set1_epi8(-1)),
          _mm_cmpeq_epi8(_mm_max_epu8(v, four), v), _mm_andnot_si128(blank, blankBefore)};
}

std::size_t SumOfLanes(__m128i lanes) {
  __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums) +
                                  _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

// Counts the units and word starts of bytes[1...] 16 at a time (each byte compared with the one
// before it), in byte lanes emptied before they can overflow. The last, partial block is taken
// as the 16 bytes that end the text, without the lanes already counted.
void CountBlocks(const std::uint8_t* bytes, std::size_t size, std::size_t& units,
                 std::size_t& words) {
  constexpr int kRounds = 127;  // at most two units a byte
  __m128i unitLanes = _mm_setzero_si128();
  __m128i wordLanes = _mm_setzero_si128();
  int rounds = 0;
  auto flush = [&] {
    units += SumOfLanes(unitLanes);
    words += SumOfLanes(wordLanes);
    unitLanes = _mm_setzero_si128();
    wordLanes = _mm_setzero_si128();
    rounds = 0;
  };
  // Compare masks are -1 where true: subtracting them counts.
  auto add = [&](const Lanes& lanes) {
    unitLanes = _mm_sub_epi8(_mm_sub_epi8(unitLanes, lanes.units), lanes.wide);
    wordLanes = _mm_sub_epi8(wordLanes, lanes.wordStarts);
    if (++rounds == kRounds) flush();
  };
  std::size_t k = 1;
  for (; k + 16 <= size; k += 16) add(ClassifyAt(bytes, k));
  if (k < size) {
    std::size_t start = size - 16;
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i fresh = _mm_cmpgt_epi8(index, _mm_set1_epi8(static_cast<char>(k - start - 1)));
    Lanes lanes = ClassifyAt(bytes, start);
    add({_mm_and_si128(lanes.units, fresh), _mm_and_si128(lanes.wide, fresh),
         _mm_and_si128(lanes.wordStarts, fresh)});
  }
  flush();
}
#endif

// Every word after the first brings one space.
TextMeasure Finish(TextMeasure measure, std::size_t units, std::size_t words) {
  measure.units = words > 0 ? static_cast<int>(units + words - 1) : 0;
  return measure;
}

}  // namespace

TextMeasure MeasureText(std::string_view text) {
  TextMeasure measure;
  if (text.empty()) return measure;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t size = text.size();
  measure.leading = bytes[0] <= 0x20;
  measure.trailing = bytes[size - 1] <= 0x20;
  std::size_t units = UnitsOf(bytes[0]);
  std::size_t words = bytes[0] > 0x20;
#if defined(__SSE2__)
  if (size > 16) {
    CountBlocks(bytes, size, units, words);
    return Finish(measure, units, words);
  }
#endif
  for (std::size_t k = 1; k < size; ++k) {
    units += UnitsOf(bytes[k]);
    words += (bytes[k] > 0x20) & (bytes[k - 1] <= 0x20);
  }
  return Finish(measure, units, words);
}

}  // namespace tovin
