/*
 * Measures how long a browser takes to be built, to list a folder of ten thousand files and to
 * have its rows counted, with a new browser in each pass.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/FileBrowser.h"
#include "platform/Utf.h"

namespace {

// A folder of ten thousand books.
std::filesystem::path Folder() {
  const char* work = std::getenv("TOVIN_BENCH_WORK");
  const std::filesystem::path dir =
      std::filesystem::path(work ? work : std::filesystem::temp_directory_path().c_str()) /
      "browser-10000";
  // The last file written doubles as the mark of a full folder: if a run stopped at book-5000,
  // book-9999 is absent and the folder is filled again.
  if (!std::filesystem::exists(dir / "book-9999.fb2")) {
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 10000; ++i)
      std::ofstream(dir / ("book-" + std::to_string(i) + ".fb2")) << std::string(i % 5000, 'x');
  }
  return dir;
}

void BM_ListTenThousandFiles(benchmark::State& state) {
  const std::u16string folder = tovin::FromUtf8(Folder().string());
  for (auto _ : state) {
    tovin::FileBrowser browser(
        [](const std::u16string&, tovin::ArchiveFailure&) { return nullptr; }, {});
    browser.Start(folder);
    benchmark::DoNotOptimize(browser.Rows().size());
  }
}
BENCHMARK(BM_ListTenThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace
