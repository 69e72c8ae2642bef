/*
 * Times reading and writing one number in a settings store whose file both benchmarks share; the
 * store is opened before the timed loop, so opening it is not measured.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "platform/SettingsStore.h"

namespace {

std::filesystem::path BenchFile() {
  const char* work = std::getenv("TOVIN_BENCH_WORK");
  std::filesystem::path dir = work ? work : std::filesystem::temp_directory_path();
  return dir / "bench-registry.sqlite3";
}

constexpr std::u16string_view kKey = u"Software\\Tovin\\tovin-reader\\Parameters";

void BM_ReadDword(benchmark::State& state) {
  tovin::SettingsStore store(BenchFile());
  // Written first so that the loop reads a value that exists.
  store.WriteDword(kKey, u"FontSize", 12);
  for (auto _ : state) benchmark::DoNotOptimize(store.ReadDword(kKey, u"FontSize"));
}
BENCHMARK(BM_ReadDword);

// Each write is its own durable transaction.
void BM_WriteDword(benchmark::State& state) {
  tovin::SettingsStore store(BenchFile());
  std::uint32_t value = 0;
  // Counting up makes each write differ from the one before.
  for (auto _ : state) store.WriteDword(kKey, u"FontSize", ++value);
}
BENCHMARK(BM_WriteDword)->Unit(benchmark::kMicrosecond);

}  // namespace
