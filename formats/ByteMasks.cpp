/*
 * Turns a block of text into bit masks, 64 bytes to a word, and counts characters from the masks
 * instead of the bytes. Scan classifies each group with a function chosen for the processor, then
 * joins neighbouring groups with shifts and carried bits; for UTF-8 a second pass marks what the
 * masks cannot count. Count reads those masks, so it has to follow the Scan of the same block, and
 * the next Scan overwrites them. The group functions must agree bit for bit, because the processor
 * decides which one runs.
 */
#include "formats/ByteMasks.h"

#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace tovin {

namespace {

// The bits of 64 bytes.
struct GroupMasks {
  std::uint64_t ends = 0;
  std::uint64_t words = 0;
  std::uint64_t follows = 0;  // 0x80..0xBF
  std::uint64_t leads = 0;    // 0xC2..0xDF
  std::uint64_t others = 0;   // 0xC0, 0xC1, 0xE0..0xFF
  std::uint64_t c2 = 0;
  std::uint64_t shy = 0;      // the soft hyphen byte (0xAD for UTF-8)
};

#if defined(__SSE2__)
template <bool utf8>
GroupMasks Group16(const std::uint8_t* at, std::uint8_t softHyphen) {
  // The fields beyond ends, words and shy stay 0 for single-byte text, where Scan does not use
  // them.
  GroupMasks g;
  for (int part = 0; part < 4; ++part) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
    auto bits = [&](__m128i lanes) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes)))
             << (16 * part);
    };
    // An unsigned range test with one comparison: bytes below low wrap round to large values. For
    // 0xC2 to 0xDF the limit is 0x1D: 0xC5 becomes 3 and is in, 0xE0 becomes 0x1E and 0x41 becomes
    // 0x7F, both out.
    auto inRange = [&](int low, int high) {
      __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low)));
      return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(high - low))),
                            shifted);
    };
    g.ends |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
    // The larger of v and 0x21 equals v exactly when v is above 0x20. A signed comparison would
    // take bytes from 0x80 up for negative numbers and lose them.
    g.words |= bits(_mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x21)), v));
    g.shy |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(softHyphen))));
    if (utf8) {
      g.follows |= bits(inRange(0x80, 0xBF));
      g.leads |= bits(inRange(0xC2, 0xDF));
      g.others |= bits(_mm_or_si128(inRange(0xC0, 0xC1), inRange(0xE0, 0xFF)));
      g.c2 |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2))));
    }
  }
  return g;
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
template <bool utf8>
__attribute__((target("avx2"))) GroupMasks Group32(const std::uint8_t* at,
                                                   std::uint8_t softHyphen) {
  GroupMasks g;
  for (int part = 0; part < 2; ++part) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * part));
    // A lambda is a function of its own, so it needs the target attribute as well.
    auto bits = [&](__m256i lanes) __attribute__((target("avx2"))) {
      // Byte 31 lands in the sign bit of the int. Going through unsigned keeps it from spreading
      // over bits 32 to 63, which belong to the other half.
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(lanes)))
             << (32 * part);
    };
    auto inRange = [&](int low, int high) __attribute__((target("avx2"))) {
      __m256i shifted = _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(low)));
      return _mm256_cmpeq_epi8(
          _mm256_min_epu8(shifted, _mm256_set1_epi8(static_cast<char>(high - low))), shifted);
    };
    g.ends |= bits(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')),
                                   _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'))));
    g.words |= bits(_mm256_cmpeq_epi8(_mm256_max_epu8(v, _mm256_set1_epi8(0x21)), v));
    g.shy |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(softHyphen))));
    if (utf8) {
      g.follows |= bits(inRange(0x80, 0xBF));
      g.leads |= bits(inRange(0xC2, 0xDF));
      g.others |= bits(_mm256_or_si256(inRange(0xC0, 0xC1), inRange(0xE0, 0xFF)));
      g.c2 |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0xC2))));
    }
  }
  return g;
}
#endif

// The same byte by byte, where no vector unit is known.
template <bool utf8>
GroupMasks GroupBytes(const std::uint8_t* at, std::uint8_t softHyphen) {
  GroupMasks g;
  for (int i = 0; i < 64; ++i) {
    const std::uint8_t b = at[i];
    // The shift needs a 64-bit one, as i runs up to 63.
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (b == '\n' || b == '\r') g.ends |= bit;
    if (b > 0x20) g.words |= bit;
    if (b == softHyphen) g.shy |= bit;
    if (utf8) {
      if (b >= 0x80 && b <= 0xBF) g.follows |= bit;
      if (b >= 0xC2 && b <= 0xDF) g.leads |= bit;
      if (b == 0xC0 || b == 0xC1 || b >= 0xE0) g.others |= bit;
      if (b == 0xC2) g.c2 |= bit;
    }
  }
  return g;
}

using GroupFunction = GroupMasks (*)(const std::uint8_t*, std::uint8_t);

template <bool utf8>
GroupFunction ChooseGroup() {
#if defined(__GNUC__) && defined(__x86_64__)
  // The build may target processors without AVX2, so Group32 may be entered only after this test.
  if (__builtin_cpu_supports("avx2")) return &Group32<utf8>;
#endif
#if defined(__SSE2__)
  return &Group16<utf8>;
#else
  return &GroupBytes<utf8>;
#endif
}

}  // namespace

void ByteMasks::Scan(const std::uint8_t* bytes, std::size_t n) {
  // Chosen once, at the first Scan, and shared by all objects.
  static const GroupFunction singleByte = ChooseGroup<false>();
  static const GroupFunction utf8Group = ChooseGroup<true>();
  const bool utf8 = kind_ == Kind::Utf8;
  const GroupFunction group = utf8 ? utf8Group : singleByte;
  // Without a soft hyphen byte NUL stands in, and its bits are dropped.
  const std::uint8_t shy = utf8 ? 0xAD : static_cast<std::uint8_t>(softHyphen_ < 0 ? 0 : softHyphen_);
  const bool noShy = !utf8 && softHyphen_ < 0;
  const std::size_t groups = (n + 63) / 64;
  // The vectors only grow. After a shorter block, the words past groups still hold bits of an
  // earlier one, so readers must stay within the last n bytes.
  for (auto* masks : {&ends_, &words_, &units_, &starts_, &odd_, &leads_, &follows_, &c2_, &others_})
    if (masks->size() < groups) masks->resize(groups);
  std::uint64_t lastWords = 0;
  for (std::size_t k = 0; k < groups; ++k) {
    GroupMasks g;
    if (64 * k + 64 <= n) {
      g = group(bytes + 64 * k, shy);
    } else {
      // The last, partial group is padded with NULs: white space, no line end, no character.
      alignas(32) std::uint8_t tail[64] = {};
      std::memcpy(tail, bytes + 64 * k, n - 64 * k);
      g = group(tail, shy);
    }
    ends_[k] = g.ends;
    words_[k] = g.words;
    // A word byte begins a word when the byte before it is none; bit 63 of the previous group is
    // carried in. For "ab cd" words is 11011 in binary, and bits 0 and 3 remain.
    starts_[k] = g.words & ~((g.words << 1) | (lastWords >> 63));
    lastWords = g.words;
    // Continuation bytes are left out, so a two-byte sequence counts once.
    units_[k] = utf8 ? g.words & ~g.follows : g.words;
    // For UTF-8 this is provisional: it marks every 0xAD byte, and the second pass keeps only
    // those after C2.
    odd_[k] = noShy ? 0 : g.shy;
    if (utf8) {
      // Kept for the pass below, which needs the groups on both sides.
      leads_[k] = g.leads;
      follows_[k] = g.follows;
      c2_[k] = g.c2;
      others_[k] = g.others;
    }
  }
  if (!utf8) return;
  // A continuation byte that follows no lead, a lead that no continuation follows, a soft
  // hyphen (C2 AD) and every longer sequence are the decoder's.
  for (std::size_t k = 0; k < groups; ++k) {
    // The neighbours' edge bits let a sequence lie across two groups, with its lead at byte 63 and
    // its continuation at byte 64. A lead at the very end of the block finds no continuation and
    // is marked odd.
    const std::uint64_t leadBefore = k > 0 ? leads_[k - 1] >> 63 : 0;
    const std::uint64_t c2Before = k > 0 ? c2_[k - 1] >> 63 : 0;
    const std::uint64_t followAfter = k + 1 < groups ? follows_[k + 1] & 1 : 0;
    const std::uint64_t stray = follows_[k] & ~((leads_[k] << 1) | leadBefore);
    const std::uint64_t alone = leads_[k] & ~((follows_[k] >> 1) | (followAfter << 63));
    const std::uint64_t softHyphen = odd_[k] & ((c2_[k] << 1) | c2Before);
    odd_[k] = others_[k] | stray | alone | softHyphen;
  }
}

namespace {

struct CountMasks {
  const std::uint64_t* odd;
  const std::uint64_t* units;
  const std::uint64_t* starts;
  const std::uint64_t* words;
};

// Forced inline so that the popcounts are compiled for the caller's target; in CountPopcnt they
// become the processor's instruction.
[[gnu::always_inline]] inline int CountStretch(const CountMasks& m, std::size_t from,
                                               std::size_t to) {
  if (from >= to) return 0;
  const std::size_t first = from >> 6;
  const std::size_t last = (to - 1) >> 6;
  const std::uint64_t all = ~std::uint64_t{0};
  // These masks trim the first and last word to the stretch. From 70 to 130, head drops bits 0 to
  // 5 of word 1 and tail keeps bits 0 and 1 of word 2; within a single word both apply.
  const std::uint64_t head = all << (from & 63);
  const std::uint64_t tail = all >> (63 - ((to - 1) & 63));
  std::uint64_t odd = 0;
  int units = 0;
  int words = 0;
  for (std::size_t k = first; k <= last; ++k) {
    const std::uint64_t keep = (k == first ? head : all) & (k == last ? tail : all);
    odd |= m.odd[k] & keep;
    units += __builtin_popcountll(m.units[k] & keep);
    words += __builtin_popcountll(m.starts[k] & keep);
  }
  if (odd != 0) return -1;
  // A word that begins the stretch begins a word even when a word byte stands before it.
  const std::uint64_t bit = std::uint64_t{1} << (from & 63);
  words += (m.words[first] & bit) && !(m.starts[first] & bit);
  // White space is not in units, so one space is added between each two words: "  ab   cd " has 4
  // units and 2 words, which gives 5.
  return units + (words > 0 ? words - 1 : 0);
}

void CountPlain(const CountMasks& m, ByteMasks::Stretch* stretches, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    stretches[i].chars = CountStretch(m, stretches[i].from, stretches[i].to);
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("popcnt"))) void CountPopcnt(const CountMasks& m,
                                                   ByteMasks::Stretch* stretches, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    stretches[i].chars = CountStretch(m, stretches[i].from, stretches[i].to);
}
#endif

using CountFunction = void (*)(const CountMasks&, ByteMasks::Stretch*, std::size_t);

CountFunction ChooseCount() {
#if defined(__GNUC__) && defined(__x86_64__)
  if (__builtin_cpu_supports("popcnt")) return &CountPopcnt;
#endif
  return &CountPlain;
}

}  // namespace

// Stretches must lie within the block scanned last, as the masks are read without a bounds check.
void ByteMasks::Count(Stretch* stretches, std::size_t n) const {
  static const CountFunction count = ChooseCount();
  count({odd_.data(), units_.data(), starts_.data(), words_.data()}, stretches, n);
}

}  // namespace tovin
