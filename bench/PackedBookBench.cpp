/*
 * Times opening Palm DOC and TCR books, and decompressing Palm DOC records by themselves. The
 * benchmarks draw on one generated text of exactly 4 MB, which is packed before the timed loops
 * start. The two opening benchmarks write their packed book to the work folder and share one loop,
 * while the decompression works from memory.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/TextFile.h"
#include "fakes/PackedBookWriter.h"
#include "formats/palm/PalmDocCompression.h"
#include "platform/Utf.h"
#include "records/Book.h"

namespace {

namespace fs = std::filesystem;

// Goals: a 4 MB (unpacked) Palm DOC or TCR book opens and is indexed in under 100 ms; a whole
// Palm DOC book decompresses at no less than 200 MB/s of output.
constexpr std::size_t kBookSize = 4u * 1024 * 1024;

// The folder named by the variable must exist already, as nothing here creates it.
fs::path WorkDir() {
  const char* work = std::getenv("TOVIN_BENCH_WORK");
  return work ? fs::path(work) : fs::temp_directory_path();
}

// English prose in lines of 40-120 bytes.
const std::string& Prose() {
  // Built on the first call and shared from then on; the fixed seed gives the same text on every
  // run.
  static const std::string text = [] {
    // The index below is drawn modulo 21, the number of these words, so the two must change
    // together.
    const char* words[] = {"the",    "clock", "would",  "not",   "stop",   "and",  "they",
                           "wound",  "it",    "again",  "every", "night",  "shop", "street",
                           "father", "said",  "nobody", "came",  "before", "nine", "o'clock"};
    std::mt19937 random(42);
    std::string out;
    while (out.size() < kBookSize) {
      std::string line;
      std::size_t length = 40 + random() % 80;
      while (line.size() < length)
        line += std::string(line.empty() ? "" : " ") + words[random() % 21];
      out += line + "\n";
    }
    // The last line usually runs past the size; the cut leaves 4194304 bytes, which is 1024
    // records of 4096.
    out.resize(kBookSize);
    return out;
  }();
  return text;
}

std::string WriteBook(const std::string& name, const std::string& bytes) {
  fs::path path = WorkDir() / name;
  // The temporary stream is closed at the end of this statement, so the book is on disk before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

void OpenBook(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    auto book = tovin::Book::Open(tovin::FromUtf8(path));
    // A book that opens but ends before position 2097152 counts as a failure, so a truncated one
    // yields no flattering time.
    if (!book || book->Main().EndPosition(0) < static_cast<int>(kBookSize / 2)) {
      state.SkipWithError("the book did not open whole");
      return;
    }
    benchmark::DoNotOptimize(book->Main().ParagraphCount(0));
  }
}

void BM_OpenPalmDoc4MB(benchmark::State& state) {
  // The library calls this function repeatedly; being static, the book is packed and written only
  // once.
  static const std::string path = WriteBook("bench.pdb", tovin::testing::MakePalmDoc(Prose()));
  OpenBook(state, path);
}
BENCHMARK(BM_OpenPalmDoc4MB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_OpenTcr4MB(benchmark::State& state) {
  static const std::string path = WriteBook("bench.tcr", tovin::testing::MakeTcr(Prose()));
  OpenBook(state, path);
}
BENCHMARK(BM_OpenTcr4MB)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// The records of the 4 MB book decompressed one after another; bytes per second of output.
void BM_DecompressPalmDoc(benchmark::State& state) {
  static const std::vector<std::string> records = [] {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < kBookSize; at += 4096)
      out.push_back(tovin::testing::CompressPalmDoc(std::string_view(Prose()).substr(at, 4096)));
    return out;
  }();
  std::vector<std::uint8_t> text;
  std::size_t produced = 0;
  for (auto _ : state) {
    for (const std::string& record : records) {
      tovin::DecompressPalmDoc(
          {reinterpret_cast<const std::uint8_t*>(record.data()), record.size()}, 4096, text);
      // Counts on each call replacing the contents of the reused buffer, not appending to them.
      produced += text.size();
    }
    benchmark::DoNotOptimize(text.data());
  }
  // The total covers all iterations, as the library divides it by the time of them all.
  state.SetBytesProcessed(static_cast<std::int64_t>(produced));
}
BENCHMARK(BM_DecompressPalmDoc)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
