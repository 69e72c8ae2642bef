#include "formats/plaintext/ByteMasks.h"

#include <algorithm>
#include <cstring>

#include "platform/VectorWidth.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace tovin {

namespace {

// The bits of 64 bytes.
struct GroupMasks {
  std::uint64_t lf = 0;
  std::uint64_t cr = 0;
  std::uint64_t space = 0;
  std::uint64_t words = 0;
  std::uint64_t follows = 0;  // 0x80..0xBF
  std::uint64_t leads = 0;    // 0xC2..0xDF
  std::uint64_t others = 0;   // 0xC0, 0xC1, 0xE0..0xFF
  std::uint64_t c2 = 0;
  std::uint64_t shy = 0;  // the soft hyphen byte (0xAD for UTF-8)
};

#if defined(__SSE2__)
template <bool utf8, bool spaces>
GroupMasks Group16(const std::uint8_t* at, std::uint8_t softHyphen) {
  GroupMasks g;
  for (int part = 0; part < 4; ++part) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
    auto bits = [&](__m128i lanes) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes)))
             << (16 * part);
    };
    auto inRange = [&](int low, int high) {
      __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low)));
      return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(high - low))),
                            shifted);
    };
    g.lf |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    g.cr |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    if (spaces) g.space |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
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
template <bool utf8, bool spaces>
__attribute__((target("avx2"))) GroupMasks Group32(const std::uint8_t* at,
                                                   std::uint8_t softHyphen) {
  GroupMasks g;
  for (int part = 0; part < 2; ++part) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * part));
    auto bits = [&](__m256i lanes) __attribute__((target("avx2"))) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(lanes)))
             << (32 * part);
    };
    auto inRange = [&](int low, int high) __attribute__((target("avx2"))) {
      __m256i shifted = _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(low)));
      return _mm256_cmpeq_epi8(
          _mm256_min_epu8(shifted, _mm256_set1_epi8(static_cast<char>(high - low))), shifted);
    };
    g.lf |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')));
    g.cr |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')));
    if (spaces) g.space |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')));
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

// The same byte by byte, where no vector unit is known or the scans are limited to bytes.
template <bool utf8, bool spaces>
GroupMasks GroupBytes(const std::uint8_t* at, std::uint8_t softHyphen) {
  GroupMasks g;
  for (int i = 0; i < 64; ++i) {
    const std::uint8_t b = at[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (b == '\n') g.lf |= bit;
    if (b == '\r') g.cr |= bit;
    if (spaces && b == ' ') g.space |= bit;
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

}  // namespace

// What one scan writes and carries from piece to piece.
struct ByteMasks::Pass {
  std::uint64_t* ends;
  std::uint64_t* words;
  std::uint64_t* units;
  std::uint64_t* starts;
  std::uint64_t* odd;
  std::uint64_t* tally;
  std::uint32_t* oddTally;
  std::uint64_t* leads;
  std::uint64_t* follows;
  std::uint64_t* c2;
  std::uint64_t* others;
  std::uint8_t shy;
  bool noShy;
  std::uint64_t lastLf, lastCr, lastWords, total;
  std::uint32_t oddTotal;
};

namespace {

using Pass = ByteMasks::Pass;

std::uint64_t Count(std::uint64_t bits) {
  return static_cast<std::uint64_t>(__builtin_popcountll(bits));
}

// The last bits of the text after a group of m bytes, as the top bits of a word.
std::uint64_t Last(std::uint64_t group, std::uint64_t before, std::size_t m) {
  return m == 64 ? group : (group << (64 - m)) | (before >> m);
}

// The masks of every group of the piece. A byte's neighbours before it may lie in the group
// before or in the piece before; the last, partial group is padded with NULs: white space, no
// line end, no character. Single-byte tallies are summed on the way, UTF-8 ones after the pass
// that finds the bytes the decoder must count, which needs the groups on both sides.
using Rule = ByteMasks::Rule;

// Whether the rule ends paragraphs at a space (after a line end).
constexpr bool AtSpaces(Rule rule) {
  return rule == Rule::LineFeedSpace || rule == Rule::ReturnSpace;
}

template <bool utf8, Rule rule, typename Group>
[[gnu::always_inline]] inline void ScanPiece(Group group, Pass& pass, const std::uint8_t* bytes,
                                             std::size_t n) {
  // A copy the compiler can keep in registers: the stores into the masks cannot touch it.
  Pass p = pass;
  auto take = [&](const GroupMasks& g, std::size_t k, std::size_t m)
      __attribute__((always_inline)) {
    const std::uint64_t lf1 = (g.lf << 1) | (p.lastLf >> 63);
    const std::uint64_t lf2 = (g.lf << 2) | (p.lastLf >> 62);
    const std::uint64_t cr1 = (g.cr << 1) | (p.lastCr >> 63);
    const std::uint64_t cr3 = (g.cr << 3) | (p.lastCr >> 61);
    // LF LF, CR CR and CR LF CR LF end a paragraph by every rule; LF LF and CR LF CR LF end
    // in LF, so the rule of LF takes them in.
    const std::uint64_t crCr = g.cr & cr1;
    const std::uint64_t lfLf = (g.lf & lf1) | (g.lf & cr1 & lf2 & cr3);
    if constexpr (rule == Rule::LineFeed) p.ends[k] = g.lf | crCr;
    if constexpr (rule == Rule::Return) p.ends[k] = g.cr | lfLf;
    if constexpr (rule == Rule::LineFeedSpace) p.ends[k] = lfLf | crCr | (g.space & lf1);
    if constexpr (rule == Rule::ReturnSpace) p.ends[k] = lfLf | crCr | (g.space & cr1);
    const std::uint64_t starts = g.words & ~((g.words << 1) | (p.lastWords >> 63));
    const std::uint64_t odd = p.noShy ? 0 : g.shy;
    p.words[k] = g.words;
    p.starts[k] = starts;
    p.odd[k] = odd;
    if (utf8) {
      p.units[k] = g.words & ~g.follows;
      p.leads[k] = g.leads;
      p.follows[k] = g.follows;
      p.c2[k] = g.c2;
      p.others[k] = g.others;
    } else {
      // Every word byte begins a character: the word mask stands for the units.
      p.tally[k] = p.total;
      p.oddTally[k] = p.oddTotal;
      p.total += Count(g.words) + (Count(starts) << 32);
      p.oddTotal += static_cast<std::uint32_t>(Count(odd));
    }
    // The text's last bytes, as the top bits, for the groups after it; a short last group
    // keeps those of the groups before below its own.
    p.lastLf = Last(g.lf, p.lastLf, m);
    p.lastCr = Last(g.cr, p.lastCr, m);
    p.lastWords = Last(g.words, p.lastWords, m);
  };
  const std::size_t full = n / 64;
  for (std::size_t k = 0; k < full; ++k) take(group(bytes + 64 * k, p.shy), k, 64);
  const std::size_t groups = (n + 63) / 64;
  if (groups > full) {
    // The last, partial group is padded with NULs: white space, no line end, no character.
    alignas(32) std::uint8_t tail[64] = {};
    std::memcpy(tail, bytes + 64 * full, n - 64 * full);
    take(group(tail, p.shy), full, n - 64 * full);
  }
  if (utf8) {
    // A continuation byte that follows no lead, a lead that no continuation follows, a soft
    // hyphen (C2 AD) and every longer sequence are the decoder's; so is a sequence broken
    // across pieces, whose two halves are judged apart.
    for (std::size_t k = 0; k < groups; ++k) {
      const std::uint64_t leadBefore = k > 0 ? p.leads[k - 1] >> 63 : 0;
      const std::uint64_t c2Before = k > 0 ? p.c2[k - 1] >> 63 : 0;
      const std::uint64_t followAfter = k + 1 < groups ? p.follows[k + 1] & 1 : 0;
      const std::uint64_t stray = p.follows[k] & ~((p.leads[k] << 1) | leadBefore);
      const std::uint64_t alone = p.leads[k] & ~((p.follows[k] >> 1) | (followAfter << 63));
      const std::uint64_t softHyphen = p.odd[k] & ((p.c2[k] << 1) | c2Before);
      const std::uint64_t odd = p.others[k] | stray | alone | softHyphen;
      p.odd[k] = odd;
      p.tally[k] = p.total;
      p.oddTally[k] = p.oddTotal;
      p.total += Count(p.units[k]) + (Count(p.starts[k]) << 32);
      p.oddTotal += static_cast<std::uint32_t>(Count(odd));
    }
  }
  // Tallies at the piece's end; a stretch that ends there reads no mask bits of this word.
  p.tally[groups] = p.total;
  p.oddTally[groups] = p.oddTotal;
  p.units[groups] = p.starts[groups] = p.odd[groups] = p.words[groups] = 0;
  pass = p;
}

#if defined(__GNUC__) && defined(__x86_64__)
// Every processor with AVX2 has the popcount instruction too.
template <bool utf8, Rule rule>
__attribute__((target("avx2,popcnt"), flatten)) void ScanAvx2(Pass& p, const std::uint8_t* bytes,
                                                              std::size_t n) {
  ScanPiece<utf8, rule>(
      [](const std::uint8_t* at, std::uint8_t shy)
          __attribute__((target("avx2"))) { return Group32<utf8, AtSpaces(rule)>(at, shy); },
      p, bytes, n);
}
#endif

#if defined(__SSE2__)
template <bool utf8, Rule rule>
__attribute__((flatten)) void ScanSse2(Pass& p, const std::uint8_t* bytes, std::size_t n) {
  ScanPiece<utf8, rule>(&Group16<utf8, AtSpaces(rule)>, p, bytes, n);
}
#endif

template <bool utf8, Rule rule>
__attribute__((flatten)) void ScanBytes(Pass& p, const std::uint8_t* bytes, std::size_t n) {
  ScanPiece<utf8, rule>(&GroupBytes<utf8, AtSpaces(rule)>, p, bytes, n);
}

using ScanFunction = void (*)(Pass&, const std::uint8_t*, std::size_t);

// ScanWidth never answers a width the processor or the build lacks.
template <bool utf8, Rule rule>
ScanFunction ChooseScan(VectorWidth width) {
#if defined(__GNUC__) && defined(__x86_64__)
  if (width == VectorWidth::Avx2) return &ScanAvx2<utf8, rule>;
#endif
#if defined(__SSE2__)
  if (width == VectorWidth::Sse2) return &ScanSse2<utf8, rule>;
#endif
  return &ScanBytes<utf8, rule>;
}

// The scans of each kind (single byte, UTF-8) by each rule, in the order of Rule.
template <bool utf8>
ScanFunction ChooseScan(Rule rule) {
  const VectorWidth width = ScanWidth();
  const ScanFunction scans[] = {
      ChooseScan<utf8, Rule::LineFeed>(width), ChooseScan<utf8, Rule::LineFeedSpace>(width),
      ChooseScan<utf8, Rule::Return>(width), ChooseScan<utf8, Rule::ReturnSpace>(width)};
  return scans[static_cast<int>(rule)];
}

}  // namespace

ByteMasks::ByteMasks(Kind kind, int softHyphen, Rule rule)
    : kind_(kind),
      softHyphen_(softHyphen),
      scan_(kind == Kind::Utf8 ? ChooseScan<true>(rule) : ChooseScan<false>(rule)) {}

void ByteMasks::Scan(const std::uint8_t* bytes, std::size_t n) {
  const bool utf8 = kind_ == Kind::Utf8;
  groups_ = (n + 63) / 64;
  if (ends_.size() < groups_ + 1) {
    for (auto* masks :
         {&ends_, &words_, &units_, &starts_, &odd_, &tally_, &leads_, &follows_, &c2_, &others_})
      masks->resize(groups_ + 1);
    oddTally_.resize(groups_ + 1);
  }
  // Without a soft hyphen byte NUL stands in, and its bits are dropped.
  Pass pass{ends_.data(),
            words_.data(),
            units_.data(),
            starts_.data(),
            odd_.data(),
            tally_.data(),
            oddTally_.data(),
            leads_.data(),
            follows_.data(),
            c2_.data(),
            others_.data(),
            static_cast<std::uint8_t>(utf8 ? 0xAD : (softHyphen_ < 0 ? 0 : softHyphen_)),
            !utf8 && softHyphen_ < 0,
            carry_.lastLf,
            carry_.lastCr,
            carry_.lastWords,
            carry_.total,
            carry_.oddTotal};
  scan_(pass, bytes, n);
  unitMasks_ = utf8 ? units_.data() : words_.data();
  before_ = carry_;
  carry_ = {pass.lastLf, pass.lastCr, pass.lastWords, pass.total, pass.oddTotal};
}

void ByteMasks::Rescan(const std::uint8_t* bytes, std::size_t n) {
  carry_ = before_;
  Scan(bytes, n);
}

}  // namespace tovin
