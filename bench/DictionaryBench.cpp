/*
 * Times opening a dictionary file, looking words up in it and building one from a dictd database.
 * The generated words are written as a dictd index and text pair, which DictionaryPath turns once
 * per process into bench.dic for the opening and lookup benchmarks to share. The lookup benchmark
 * generates the words again, and they match that file only because the generator repeats itself
 * exactly.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ResidentMemory.h"
#include "dict/DicSources.h"
#include "dict/DicWriter.h"
#include "dict/OpenDictionary.h"
#include "platform/Utf.h"

namespace {

constexpr int kWords = 100000;

std::filesystem::path WorkDir() {
  const char* work = std::getenv("TOVIN_BENCH_WORK");
  // The temporary path lives to the end of this full expression, so the pointer from c_str() is
  // still valid when it is copied.
  std::filesystem::path dir =
      std::filesystem::path(work ? work : std::filesystem::temp_directory_path().c_str()) / "dict";
  std::filesystem::create_directories(dir);
  return dir;
}

// Made-up English-looking words, each with a two-line article.
std::vector<std::string> Words() {
  std::mt19937 random(7);
  std::vector<std::string> words;
  for (int i = 0; i < kWords; ++i) {
    std::string word;
    const int length = 3 + static_cast<int>(random() % 9);
    for (int c = 0; c < length; ++c) word += static_cast<char>('a' + random() % 26);
    // The letters hold no digit, so the appended number keeps words apart even when their letters
    // are the same.
    words.push_back(word + std::to_string(i));
  }
  return words;
}

// A dictd database of the words: NAME.index over NAME.dict.
std::string DictdSource(const std::vector<std::string>& words) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Base-64 digits, most significant first and unpadded: 64 gives "BA", and the do-while lets 0
  // give "A" instead of an empty field.
  auto number = [](std::size_t value) {
    std::string digits;
    do {
      digits.insert(digits.begin(), kDigits[value % 64]);
      value /= 64;
    } while (value);
    return digits;
  };
  const std::string name = (WorkDir() / "source").string();
  std::ofstream dict(name + ".dict", std::ios::binary);
  std::ofstream index(name + ".index", std::ios::binary);
  std::size_t offset = 0;
  for (const std::string& word : words) {
    // size() counts bytes, not letters, so offset stays equal to the article's position in the
    // .dict file.
    const std::string article = word + " /wɜːd/\na made-up word of the benchmark, number " +
                                std::to_string(offset % 9973) + "\n";
    dict << article;
    index << word << '\t' << number(offset) << '\t' << number(article.size()) << '\n';
    offset += article.size();
  }
  return name;
}

const std::string& DictionaryPath() {
  static const std::string path = [] {
    std::string error;
    auto articles = tovin::OpenDictdDatabase(DictdSource(Words()), error);
    const std::vector<std::uint8_t> bytes = tovin::MakeDictionary(*articles, {}, error);
    const std::string out = (WorkDir() / "bench.dic").string();
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return out;
  }();
  return path;
}

void BM_OpenDictionary(benchmark::State& state) {
  const std::u16string path = tovin::FromUtf8(DictionaryPath());
  // Taken after DictionaryPath() has built the file, so the build is not counted as growth.
  const long before = tovin::bench::ResidentBytes();
  // Outlives the loop so that the last dictionary opened is still in memory when the counter is
  // computed.
  std::unique_ptr<tovin::DictionaryText> kept;
  for (auto _ : state) {
    std::u16string error;
    kept = tovin::OpenDictionary(path, error);
    benchmark::DoNotOptimize(kept.get());
  }
  state.counters["resident_kB"] =
      static_cast<double>(tovin::bench::ResidentBytes() - before) / 1024;
}
BENCHMARK(BM_OpenDictionary)->Unit(benchmark::kMillisecond);

// A lookup that unpacks a block each time (words of distant blocks in turn), and one whose
// block is held.
void BM_Lookup(benchmark::State& state) {
  std::u16string error;
  auto text = tovin::OpenDictionary(tovin::FromUtf8(DictionaryPath()), error);
  const std::vector<std::string> words = Words();
  std::vector<std::u16string> asked;
  const bool held = state.range(0) == 1;
  // Held asks for words[0] all 64 times; otherwise the indexes lie 1511 apart, up to 63 * 1511 =
  // 95193, so none wraps or repeats.
  for (int i = 0; i < 64; ++i)
    asked.push_back(tovin::FromUtf8(words[held ? 0 : i * 1511 % kWords]));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text->Dictionary().Lookup(asked[next]));
    next = (next + 1) % asked.size();
  }
}
BENCHMARK(BM_Lookup)->Arg(0)->Arg(1)->ArgName("held")->Unit(benchmark::kMicrosecond);

void BM_MakeDictionaryFromDictd(benchmark::State& state) {
  // The dictd files are written once, untimed; the loop times reading and compiling them.
  const std::string source = DictdSource(Words());
  for (auto _ : state) {
    std::string error;
    auto articles = tovin::OpenDictdDatabase(source, error);
    benchmark::DoNotOptimize(tovin::MakeDictionary(*articles, {}, error));
  }
}
BENCHMARK(BM_MakeDictionaryFromDictd)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
