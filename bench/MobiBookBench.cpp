#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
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

// The book calibre's ebook-convert writes of the EPUB, of the kind its name ends in, with the
// options given; false when the converter is not installed or fails.
bool Convert(const std::filesystem::path& epub, const std::filesystem::path& out,
             const std::string& options) {
  const std::string command = "QT_QPA_PLATFORM=offscreen ebook-convert '" + epub.string() + "' '" +
                              out.string() + "' " + options + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 && std::filesystem::exists(out);
}

// Opens each book three times a round and reads its first page of paragraphs: the median times
// of a 5 MB EPUB, of the AZW3 and the Mobipocket book calibre makes of it, and their ratios
// (goal for the AZW3: within 1.5 times the EPUB).
void BM_OpenFiveMegabyteMobi(benchmark::State& state) {
  const auto chapters = Chapters(5u << 20, 40);
  const std::filesystem::path epub = Write("bench-5mb-mobi.epub", bench::Epub(chapters));
  const std::filesystem::path azw3 = epub.parent_path() / "bench-5mb.azw3";
  const std::filesystem::path mobi = epub.parent_path() / "bench-5mb.mobi";
  if (!Convert(epub, azw3, "") || !Convert(epub, mobi, "--mobi-file-type old")) {
    state.SkipWithError("calibre's ebook-convert is not installed");
    return;
  }
  const std::vector<double> medians = MedianOpenTimes(state, {epub, azw3, mobi}, 40);
  state.counters["epub_ms"] = medians[0] * 1000;
  state.counters["azw3_ms"] = medians[1] * 1000;
  state.counters["mobi_ms"] = medians[2] * 1000;
  state.counters["azw3_per_epub"] = medians[1] / medians[0];
  state.counters["mobi_per_epub"] = medians[2] / medians[0];
}
BENCHMARK(BM_OpenFiveMegabyteMobi)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
