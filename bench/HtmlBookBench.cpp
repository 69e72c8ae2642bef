#include <benchmark/benchmark.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/EpubText.h"
#include "bench/OpenTimes.h"

namespace {

using namespace tovin;
using tovin::bench::Chapters;
using tovin::bench::MedianOpenTimes;
using tovin::bench::Write;

// Opens each book three times a round and reads its first paragraphs: the median times
// of the HTML page, of the same page written as XHTML and of the EPUB of the same text, and
// their ratios.
void Compare(benchmark::State& state, std::size_t bytes, int paragraphs) {
  const auto chapters = Chapters(bytes, 40);
  const std::string size = std::to_string(bytes >> 20);
  const std::filesystem::path epub = Write("bench-" + size + "mb.epub", bench::Epub(chapters));
  const std::filesystem::path html =
      Write("bench-" + size + "mb.html", bench::HtmlPage(chapters, false));
  const std::filesystem::path xhtml =
      Write("bench-" + size + "mb-xhtml.html", bench::HtmlPage(chapters, true));
  Write("pic.png", bench::BookPicture());
  const std::vector<double> medians = MedianOpenTimes(state, {epub, html, xhtml}, paragraphs);
  state.counters["epub_ms"] = medians[0] * 1000;
  state.counters["html_ms"] = medians[1] * 1000;
  state.counters["xhtml_ms"] = medians[2] * 1000;
  state.counters["html_per_epub"] = medians[1] / medians[0];
  state.counters["xhtml_per_epub"] = medians[2] / medians[0];
}

// A 5 MB HTML page to its first page against the same text as an EPUB (goal: within 1.5 times).
void BM_OpenFiveMegabyteHtml(benchmark::State& state) { Compare(state, 5u << 20, 40); }
BENCHMARK(BM_OpenFiveMegabyteHtml)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 50 MB HTML page read whole against the same text as XHTML in an EPUB (goal: within 1.3
// times).
void BM_ReadFiftyMegabyteHtml(benchmark::State& state) {
  Compare(state, 50u << 20, std::numeric_limits<int>::max());
}
BENCHMARK(BM_ReadFiftyMegabyteHtml)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
