#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/TextFile.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "view/TextSearch.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBigFile = 100u * 1024 * 1024;

// A book of 100 MB and a line: lines of 40 to 120 bytes, Russian and English words mixed, in UTF-8.
fs::path BigBook() {
  const char* work = std::getenv("TOVIN_BENCH_WORK");
  const fs::path path = (work ? fs::path(work) : fs::temp_directory_path()) / "search-utf8.txt";
  if (fs::exists(path) && fs::file_size(path) >= kBigFile) return path;
  const char* const words[] = {"clock",  "wound", "часы",    "время", "the",    "of",
                               "лавка",  "улица", "winding", "Эдда",  "spring", "ticked",
                               "латунь", "окна",  "morning", "она",   "shop",   "говорил"};
  std::mt19937 random(7);
  std::string text;
  text.reserve(kBigFile + 256);
  while (text.size() < kBigFile) {
    const std::size_t length = 40 + random() % 80;
    const std::size_t start = text.size();
    while (text.size() - start < length) {
      if (text.size() > start) text += random() % 9 == 0 ? ", " : " ";
      text += words[random() % std::size(words)];
    }
    text += '\n';
  }
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// One search step through the whole book for a word it does not hold, lower-casing every
// paragraph as "Find..." without match case does: under 1.5 s.
void BM_SearchMissingWord100MB(benchmark::State& state) {
  auto book = tovin::Book::Open(BigBook().u16string());
  if (!book) {
    state.SkipWithError("the book did not open");
    return;
  }
  for (auto _ : state) {
    tovin::TextSearch search;
    search.Start(tovin::FromUtf8(state.range(0) ? "Chronometer" : "Хронометр"), false, 0);
    if (search.Step(*book)) state.SkipWithError("found a word the book does not hold");
  }
  state.counters["paragraphs"] = book->Main().ParagraphCount(0);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigFile));
}

BENCHMARK(BM_SearchMissingWord100MB)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
