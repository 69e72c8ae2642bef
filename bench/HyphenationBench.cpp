#include <benchmark/benchmark.h>

#include <string>

#include "core/Paragraph.h"
#include "layout/Hyphenation.h"
#include "platform/Utf.h"

namespace {

// Ordinary Russian prose repeated to 4096 characters.
tovin::Paragraph Prose() {
  const std::u16string sentence = tovin::FromUtf8(
      "Предложение о программировании было объявлено в большой красной комнате, и война "
      "мнений продолжалась до самого вечера. ");
  std::u16string text;
  while (text.size() < 4096) text += sentence;
  text.resize(4096);
  return tovin::Paragraph(text);
}

// As the formatter does it: on a fresh copy of the fetched paragraph, whose attributes are
// copied on the first change.
void BM_MarkHyphenationPoints4096(benchmark::State& state) {
  const tovin::Paragraph source = Prose();
  for (auto _ : state) {
    tovin::Paragraph copy = source;
    tovin::MarkHyphenationPoints(copy);
    benchmark::DoNotOptimize(copy.Attrs().data());
  }
}
BENCHMARK(BM_MarkHyphenationPoints4096)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
