/*
 * Guesses the code page of a text from its first bytes. DetectCodePage looks for a byte-order
 * mark, then checks the sample as UTF-8, then scores its letter pairs under each built-in table.
 * The UTF-8 check must come before the scoring, which has no UTF-8 candidate and would settle on a
 * single-byte page.
 */
#include "core/EncodingDetection.h"

#include <algorithm>

#include "core/BigramWeights.h"
#include "core/BuiltinByteTables.h"
#include "core/CodePages.h"

namespace tovin {
namespace {

constexpr int kUtf8 = 65001;
constexpr int kWestern = 1252;
constexpr std::uint64_t kLeastScore = 5;

// The length of the UTF-8 sequence that starts with this byte, 0 for a byte that cannot start
// one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 80..BF are continuation bytes, and C0 and C1 could only start overlong forms.
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

// The allowed range of the byte after a lead, which rules out overlong forms, surrogates and
// code points beyond U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second) {
  // For example, ED A0 would begin the surrogate U+D800, so after ED the second byte must not pass
  // 9F.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  return second >= low && second <= high;
}

int Index(int number) {
  // 1252 has a built-in table, so it is listed even when ICU lacks it.
  int index = FindCodePage(number);
  return index >= 0 ? index : FindCodePage(kWestern);
}

}  // namespace

std::uint64_t BigramScore(const BuiltinByteTable& table, const char* bytes, std::size_t n) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  std::uint64_t score = 0;
  unsigned previous = 0;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned current = table.letterClass[in[i]];
    // The row is the previous letter's class, the column the current one's. For "да", classes 5
    // and 1, the cells are 5 in row 0, then 1 in row 5.
    score += kBigramWeights[previous * kLetterClasses + current];
    previous = current;
  }
  return score;
}

bool IsUtf8Sample(const char* bytes, std::size_t n) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  bool multiByte = false;
  std::size_t i = 0;
  while (i < n) {
    int length = SequenceLength(in[i]);
    if (length == 0) return false;
    if (length > 1) {
      for (int k = 1; k < length; ++k) {
        // A sequence cut by the end is neither an error nor evidence: a lone D0 gives false, but
        // D0 90 D0 gives true.
        if (i + k >= n) return multiByte;
        unsigned char b = in[i + k];
        if (k == 1 ? !SecondByteFits(in[i], b) : (b & 0xC0) != 0x80) return false;
      }
      multiByte = true;
    }
    i += static_cast<std::size_t>(length);
  }
  return multiByte;
}

int DetectCodePage(const char* bytes, std::size_t n) {
  if (n < 3) return Index(kWestern);
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  if (in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF) return Index(kUtf8);
  n = std::min(n, kDetectionSample);
  if (IsUtf8Sample(bytes, n)) return Index(kUtf8);
  const BuiltinByteTable* best = nullptr;
  std::uint64_t bestScore = 0;
  for (const BuiltinByteTable& table : BuiltinByteTables()) {
    std::uint64_t score = BigramScore(table, bytes, n);
    if (!best || score > bestScore) {
      best = &table;
      bestScore = score;
    }
  }
  // With no tables at all bestScore stays 0, so best is not read while null.
  return Index(bestScore < kLeastScore ? kWestern : best->number);
}

}  // namespace tovin
