#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ResidentMemory.h"
#include "bench/BenchSupport.h"
#include "bench/EpubText.h"
#include "bench/QuietBook.h"
#include "formats/markup/StyleTable.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"

namespace {

using tovin::bench::Median;
using tovin::bench::OpenQuietly;
using tovin::bench::Seconds;
using tovin::bench::WorkDir;
using tovin::bench::Write;

using namespace tovin;
using tovin::bench::Chapters;
using tovin::bench::Epub;

// The same text as a FictionBook: a section per chapter.
std::string FictionBook(const std::vector<std::vector<std::string>>& chapters) {
  std::string book =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook "
      "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description/><body>\n";
  for (std::size_t c = 0; c < chapters.size(); ++c) {
    book += "<section><title><p>Chapter " + std::to_string(c + 1) + "</p></title>\n";
    for (const std::string& paragraph : chapters[c]) book += "<p>" + paragraph + "</p>\n";
    book += "</section>\n";
  }
  return book + "</body></FictionBook>\n";
}

// Opening a 5 MB EPUB of 40 chapters with pictures and reading its first page of paragraphs
// (goal: under 150 ms).
void BM_OpenFiveMegabyteEpub(benchmark::State& state) {
  const std::filesystem::path path = Write("bench-5mb.epub", Epub(Chapters(5u << 20, 40)));
  for (auto _ : state) {
    auto book = OpenQuietly(path);
    if (!book) state.SkipWithError("the book did not open");
    for (int p = 0; book && p < 40; ++p) benchmark::DoNotOptimize(book->GetParagraph(0, p));
  }
}
BENCHMARK(BM_OpenFiveMegabyteEpub)->Unit(benchmark::kMillisecond);

// A 50 MB EPUB against a FictionBook of the same text (goal: within 2 times), and how much the
// memory grows while the EPUB is open against its unpacked text (goal: a quarter). The resident
// growth is low because the book reuses the buffers its making freed; the allocator's count of
// bytes in use is the honest figure.
void BM_OpenFiftyMegabyteEpub(benchmark::State& state) {
  const auto chapters = Chapters(50u << 20, 40);
  const std::filesystem::path epub = Write("bench-50mb.epub", Epub(chapters));
  const std::filesystem::path fb2 = Write("bench-50mb.fb2", FictionBook(chapters));
  std::vector<double> epubTimes, fb2Times;
  // Measured first, before other books leave freed memory resident.
  long before = bench::ResidentBytes();
  long heapBefore = bench::HeapBytesInUse();
  double growth = 0;
  double heapGrowth = 0;
  {
    auto book = OpenQuietly(epub);
    for (int p = 0; book && p < 40; ++p) benchmark::DoNotOptimize(book->GetParagraph(0, p));
    growth = static_cast<double>(bench::ResidentBytes() - before);
    heapGrowth = static_cast<double>(bench::HeapBytesInUse() - heapBefore);
  }
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      auto start = std::chrono::steady_clock::now();
      if (!OpenQuietly(fb2)) state.SkipWithError("the FictionBook did not open");
      fb2Times.push_back(Seconds(start));
      start = std::chrono::steady_clock::now();
      auto book = OpenQuietly(epub);
      epubTimes.push_back(Seconds(start));
      if (!book) state.SkipWithError("the EPUB did not open");
    }
  }
  state.counters["epub_ms"] = Median(epubTimes) * 1000;
  state.counters["fb2_ms"] = Median(fb2Times) * 1000;
  state.counters["epub_per_fb2"] = Median(epubTimes) / Median(fb2Times);
  state.counters["growth_per_text"] = growth / static_cast<double>(50u << 20);
  state.counters["heap_growth_per_text"] = heapGrowth / static_cast<double>(50u << 20);
}
BENCHMARK(BM_OpenFiftyMegabyteEpub)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
