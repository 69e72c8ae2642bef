#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/Attr.h"
#include "layout/Hyphenation.h"
#include "layout/PatternHyphenator.h"
#include "platform/Utf.h"

// How well each way of hyphenating finds the points of words whose points are known: precision
// is the share of the points offered that the list has, recall the share of the list's points
// that are offered. The lists (bench/data/hyphenated-*.txt) mark every allowed point with "-".

namespace {

struct KnownWord {
  std::u16string text;
  std::vector<bool> point;  // point[i]: a line may start with character i after a hyphen
};

std::vector<KnownWord> ReadList(const char* name) {
  std::vector<KnownWord> words;
  std::ifstream in(std::filesystem::path(TOVIN_BENCH_DATA) / name);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '%') continue;
    KnownWord word;
    for (char16_t c : tovin::FromUtf8(line)) {
      if (c == u'-') {
        if (!word.text.empty()) word.point.back() = true;
        continue;
      }
      word.text += c;
      word.point.push_back(false);
    }
    // The flag of a character marks the point before it; the loop set the one after.
    word.point.insert(word.point.begin(), false);
    word.point.pop_back();
    if (!word.text.empty()) words.push_back(std::move(word));
  }
  return words;
}

using Marker = std::function<void(std::u16string_view, std::span<tovin::Attr>)>;

void Measure(benchmark::State& state, const char* list, const Marker& mark) {
  const std::vector<KnownWord> words = ReadList(list);
  if (words.empty()) {
    state.SkipWithError("no word list");
    return;
  }
  long long offered = 0, known = 0, right = 0;
  std::vector<tovin::Attr> attrs;
  for (auto _ : state) {
    offered = known = right = 0;
    for (const KnownWord& word : words) {
      attrs.assign(word.text.size(), 0);
      mark(word.text, attrs);
      for (std::size_t i = 0; i < word.text.size(); ++i) {
        const bool found = (attrs[i] & tovin::kAttrHyphenBefore) != 0;
        offered += found;
        known += word.point[i];
        right += found && word.point[i];
      }
    }
    benchmark::DoNotOptimize(right);
  }
  state.counters["words"] = static_cast<double>(words.size());
  state.counters["points"] = static_cast<double>(known);
  state.counters["offered"] = static_cast<double>(offered);
  // A rule that offers nothing has no precision to speak of.
  if (offered) state.counters["precision%"] = 100.0 * right / offered;
  state.counters["recall%"] = known ? 100.0 * right / known : 0;
}

void BuiltInRule(benchmark::State& state, const char* list) {
  Measure(state, list, [](std::u16string_view text, std::span<tovin::Attr> attrs) {
    tovin::MarkHyphenationPoints(text, attrs);
  });
}

void Patterns(benchmark::State& state, const char* list, const char* language) {
  const auto patterns = tovin::PatternHyphenator::ForLanguage(language);
  if (!patterns) {
    state.SkipWithError("no patterns installed");
    return;
  }
  Measure(state, list, [&](std::u16string_view text, std::span<tovin::Attr> attrs) {
    patterns->MarkHyphenationPoints(text, attrs);
  });
}

void BM_QualityBuiltInRuleRussian(benchmark::State& state) {
  BuiltInRule(state, "hyphenated-ru.txt");
}
void BM_QualityPatternsRussian(benchmark::State& state) {
  Patterns(state, "hyphenated-ru.txt", "ru");
}
void BM_QualityBuiltInRuleEnglish(benchmark::State& state) {
  BuiltInRule(state, "hyphenated-en.txt");
}
void BM_QualityPatternsEnglish(benchmark::State& state) {
  Patterns(state, "hyphenated-en.txt", "en");
}
BENCHMARK(BM_QualityBuiltInRuleRussian)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QualityPatternsRussian)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QualityBuiltInRuleEnglish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QualityPatternsEnglish)->Unit(benchmark::kMicrosecond);

}  // namespace
