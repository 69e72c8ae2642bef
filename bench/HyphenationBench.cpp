/*
 * Times the marking of hyphenation points in a paragraph of 4096 characters, by the built-in rule
 * and by the patterns of a language. Both work on the same Russian text, so their figures can be
 * compared; English runs through the patterns only. Each pass marks a new copy, so the copying is
 * part of the time.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "core/Paragraph.h"
#include "layout/Hyphenation.h"
#include "layout/PatternHyphenator.h"
#include "platform/Utf.h"

namespace {

const char* const kRussian =
    "Предложение о программировании было объявлено в большой красной комнате, и война "
    "мнений продолжалась до самого вечера. ";
const char* const kEnglish =
    "The proposal about programming was announced in a large red room, and the war of "
    "opinions went on until the evening. ";

// Ordinary prose repeated to 4096 characters.
tovin::Paragraph Prose(const char* prose = kRussian) {
  const std::u16string sentence = tovin::FromUtf8(prose);
  std::u16string text;
  while (text.size() < 4096) text += sentence;
  // The loop overshoots by part of a sentence, so the text is cut to exactly 4096 UTF-16 units,
  // even in the middle of a word.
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

// Goal: under 100 microseconds for a 4096-character paragraph with the language's patterns.
void PatternHyphenation(benchmark::State& state, const char* language, const char* prose) {
  // The patterns are fetched before the loop, so the time covers only their use. Without them the
  // benchmark reports an error and has to return itself, since SkipWithError does not leave the
  // function.
  auto patterns = tovin::PatternHyphenator::ForLanguage(language);
  if (!patterns) {
    state.SkipWithError("no patterns installed");
    return;
  }
  const tovin::Paragraph source = Prose(prose);
  for (auto _ : state) {
    tovin::Paragraph copy = source;
    patterns->MarkHyphenationPoints(copy);
    benchmark::DoNotOptimize(copy.Attrs().data());
  }
}
void BM_PatternHyphenationRussian4096(benchmark::State& state) {
  PatternHyphenation(state, "ru", kRussian);
}
void BM_PatternHyphenationEnglish4096(benchmark::State& state) {
  PatternHyphenation(state, "en", kEnglish);
}
BENCHMARK(BM_PatternHyphenationRussian4096)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PatternHyphenationEnglish4096)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
