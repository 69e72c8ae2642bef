#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "layout/Hyphenation.h"
#include "platform/Utf.h"

namespace {

// Ordinary Russian prose repeated to 4096 characters.
std::u16string Prose() {
  const std::u16string sentence = tovin::FromUtf8(
      "Предложение о программировании было объявлено в большой красной комнате, и война "
      "мнений продолжалась до самого вечера. ");
  std::u16string text;
  while (text.size() < 4096) text += sentence;
  text.resize(4096);
  return text;
}

void BM_MarkHyphenationPoints4096(benchmark::State& state) {
  const std::u16string text = Prose();
  std::vector<Attr> attrs(text.size());
  for (auto _ : state) {
    std::fill(attrs.begin(), attrs.end(), 0);
    tovin::MarkHyphenationPoints(text, attrs);
    benchmark::DoNotOptimize(attrs.data());
  }
}
BENCHMARK(BM_MarkHyphenationPoints4096)->Unit(benchmark::kMicrosecond);

}  // namespace
