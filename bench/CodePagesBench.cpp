/*
 * Measures how fast the code page of a sample is detected and how fast blocks are converted to
 * UTF-16 or counted. Text makes the input by encoding a short passage, repeating it and cutting it
 * to size; this happens before the timed loops. Detect and Convert hold the loops that the
 * benchmarks share, and differ by text and code page number.
 */
#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <string>
#include <vector>

#include "core/CodePages.h"
#include "core/KnownCodePages.h"
#include "platform/Utf.h"

namespace {

constexpr std::size_t kSample = 1024;
constexpr std::size_t kBlock = 16384;

constexpr const char* kRussian =
    "Осень в том году пришла рано. Уже в конце августа по утрам над рекой стоял густой белый "
    "туман, и старый паромщик, выходя на берег, подолгу вглядывался в него, словно надеялся "
    "разглядеть что-то на другой стороне. Лодки у причала покачивались на тёмной воде, пахло "
    "сыростью, прелой листвой и дымом из печных труб. Деревня была небольшая: два десятка "
    "домов вдоль единственной улицы, магазин, почта да школа. ";

constexpr const char* kEnglish =
    "The lighthouse stood at the end of a narrow spit of rock, and for most of the year the "
    "only way to reach it was a path that the sea covered twice a day. ";

// Repeats the text until it holds size bytes in the code page.
std::string Text(const char* utf8, int number, std::size_t size) {
  std::u16string text = tovin::FromUtf8(utf8);
  std::string bytes;
  // The source literal is already UTF-8, so this page needs no converter.
  if (number == 65001) {
    bytes = utf8;
  } else {
    UErrorCode status = U_ZERO_ERROR;
    // The result is used without a test, so number must be a page that FindKnownCodePage knows.
    UConverter* converter = ucnv_open(tovin::FindKnownCodePage(number)->icuName, &status);
    // Four bytes for each UTF-16 unit are ample for the single-byte pages used here; the second
    // resize trims the string to the length ICU reports.
    bytes.resize(text.size() * 4);
    bytes.resize(static_cast<std::size_t>(
        ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()), text.data(),
                        static_cast<int32_t>(text.size()), &status)));
    ucnv_close(converter);
  }
  std::string out;
  while (out.size() < size) out += bytes;
  // The cut is made by bytes, so a UTF-8 sample may end in the middle of a two-byte letter.
  out.resize(size);
  return out;
}

void Detect(benchmark::State& state, const std::string& sample) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovin::DetectCodePage(sample.data(), sample.size()));
  }
}

void BM_DetectRussian1251(benchmark::State& state) { Detect(state, Text(kRussian, 1251, kSample)); }
BENCHMARK(BM_DetectRussian1251);

void BM_DetectRussianKoi8(benchmark::State& state) {
  Detect(state, Text(kRussian, 20866, kSample));
}
BENCHMARK(BM_DetectRussianKoi8);

// Valid UTF-8 is answered by the sequence check alone.
void BM_DetectRussianUtf8(benchmark::State& state) {
  Detect(state, Text(kRussian, 65001, kSample));
}
BENCHMARK(BM_DetectRussianUtf8);

// This text is plain ASCII, so its bytes would be the same in 1251 or UTF-8 and hold no national
// letters to go by.
void BM_DetectEnglish(benchmark::State& state) { Detect(state, Text(kEnglish, 1252, kSample)); }
BENCHMARK(BM_DetectEnglish);

void Convert(benchmark::State& state, int number) {
  const std::string block = Text(kRussian, number, kBlock);
  const int index = tovin::FindCodePage(number);
  // One unit for each input byte is enough: a single-byte page gives exactly one, while in UTF-8
  // two bytes give one Cyrillic letter and four bytes give at most a surrogate pair.
  std::vector<char16_t> out(block.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        tovin::ConvertToWide(index, block.data(), block.size(), out.data(), out.size()));
    // Makes the compiler treat the converted text as read, so the writes to the buffer can't be
    // dropped.
    benchmark::ClobberMemory();
  }
  // Throughput is counted in input bytes, so a UTF-8 block holds about half as many letters as a
  // 1251 block of the same size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}

void BM_ConvertSingleByteBlock(benchmark::State& state) { Convert(state, 1251); }
BENCHMARK(BM_ConvertSingleByteBlock);

void BM_ConvertUtf8Block(benchmark::State& state) { Convert(state, 65001); }
BENCHMARK(BM_ConvertUtf8Block);

void BM_CountUtf8Block(benchmark::State& state) {
  // The block is the one BM_ConvertUtf8Block uses, so the two results show what writing the output
  // adds to counting.
  const std::string block = Text(kRussian, 65001, kBlock);
  const int index = tovin::FindCodePage(65001);
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovin::CountChars(index, block.data(), block.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}
BENCHMARK(BM_CountUtf8Block);

}  // namespace
