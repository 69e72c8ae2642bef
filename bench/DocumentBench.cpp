#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/ResidentMemory.h"
#include "core/TextFile.h"
#include "platform/Utf.h"
#include "records/Book.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kBigFile = 100u * 1024 * 1024;

fs::path WorkDir() {
  const char* work = std::getenv("TOVIN_BENCH_WORK");
  return work ? fs::path(work) : fs::temp_directory_path();
}

const char16_t* const kWords[] = {
    u"и",        u"в",          u"не",      u"на",         u"он",         u"что",
    u"она",      u"как",        u"это",     u"было",       u"сказал",     u"только",
    u"часы",     u"время",      u"лавка",   u"улица",      u"утром",      u"отец",
    u"говорил",  u"теперь",     u"никто",   u"помнил",     u"покупатель", u"пришёл",
    u"раньше",   u"девяти",     u"любила",  u"тихих",      u"заводила",   u"начиная",
    u"высоких",  u"ореховых",   u"двери",   u"заканчивая", u"маленькими", u"латунными",
    u"которые",  u"жили",       u"витрине", u"одинаково",  u"смысл",      u"продаёт",
    u"должна",   u"показывать", u"дело",    u"вкуса",      u"верила",     u"письмо",
    u"принесли", u"вечером",    u"стояла",  u"окна",       u"Эдда"};

// Russian in windows-1251: А..я are 0xC0..0xFF, Ё and ё 0xA8 and 0xB8.
std::string To1251(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= u'А' && c <= u'я')
      out.push_back(static_cast<char>(0xC0 + (c - u'А')));
    else if (c == u'Ё')
      out.push_back(static_cast<char>(0xA8));
    else if (c == u'ё')
      out.push_back(static_cast<char>(0xB8));
    else
      out.push_back(static_cast<char>(c));
  }
  return out;
}

// Lines of Russian prose of 40 to 120 bytes (or of lineLength bytes, then without line ends),
// each ended by LF, up to size bytes.
std::string Prose(std::size_t size, bool utf8, std::size_t lineLength = 0) {
  std::mt19937 random(42);
  std::vector<std::string> words;
  for (const char16_t* word : kWords) words.push_back(utf8 ? tovin::ToUtf8(word) : To1251(word));
  // A short first line, so that the format is chosen as one line a paragraph.
  std::string text = utf8 ? tovin::ToUtf8(u"Глава\n") : To1251(u"Глава\n");
  text.reserve(size + 8192);
  while (text.size() < size) {
    std::size_t length = lineLength ? lineLength : 40 + random() % 80;
    std::string line;
    while (line.size() < length) {
      if (!line.empty()) line += random() % 9 == 0 ? ", " : " ";
      line += words[random() % words.size()];
    }
    line.resize(length);
    if (utf8)
      while (!line.empty() && (line.back() & 0xC0) == 0x80) line.pop_back();
    if (utf8 && !line.empty() && (line.back() & 0xC0) == 0xC0) line.pop_back();
    text += line;
    if (!lineLength || utf8) text += '\n';
  }
  text.resize(size);
  return text;
}

fs::path Generated(const std::string& name, std::size_t size, bool utf8,
                   std::size_t lineLength = 0) {
  fs::path path = WorkDir() / name;
  if (!fs::exists(path) || fs::file_size(path) != size)
    std::ofstream(path, std::ios::binary) << Prose(size, utf8, lineLength);
  return path;
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double TimeWc(const fs::path& path) {
  std::string command = "wc -l '" + path.string() + "' > /dev/null";
  auto start = Clock::now();
  if (std::system(command.c_str()) != 0) return 0;
  return Seconds(start);
}

// Opening indexes the whole file; wc -l reads the same file in the same iteration.
void OpenBesideWc(benchmark::State& state, const fs::path& path) {
  TimeWc(path);  // both read from the page cache
  double wc = 0;
  double open = 0;
  int paragraphs = 0;
  for (auto _ : state) {
    wc += TimeWc(path);
    auto start = Clock::now();
    auto document = tovin::Book::Open(path.u16string());
    double took = Seconds(start);
    open += took;
    state.SetIterationTime(took);
    if (!document) {
      state.SkipWithError("the book did not open");
      return;
    }
    paragraphs = document->Main().ParagraphCount(0);
  }
  state.counters["wc_s"] = wc / static_cast<double>(state.iterations());
  state.counters["open_s"] = open / static_cast<double>(state.iterations());
  state.counters["times_wc"] = wc > 0 ? open / wc : 0;
  state.counters["paragraphs"] = paragraphs;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

void BM_Open1251BesideWc(benchmark::State& state) {
  OpenBesideWc(state, Generated("russian-1251.txt", kBigFile, false));
}

void BM_OpenUtf8BesideWc(benchmark::State& state) {
  OpenBesideWc(state, Generated("russian-utf8.txt", kBigFile, true));
}

// Resident memory an open 100 MB book adds, against 12 bytes a paragraph + 4 MB.
void BM_Open1251Memory(benchmark::State& state) {
  fs::path path = Generated("russian-1251.txt", kBigFile, false);
  for (auto _ : state) {
    long before = tovin::bench::ResidentBytes();
    auto document = tovin::Book::Open(path.u16string());
    long growth = tovin::bench::ResidentBytes() - before;
    if (!document) {
      state.SkipWithError("the book did not open");
      return;
    }
    double paragraphs = document->Main().ParagraphCount(0);
    state.counters["rss_growth_MB"] = static_cast<double>(growth) / (1024 * 1024);
    state.counters["limit_MB"] = (12 * paragraphs + 4 * 1024 * 1024) / (1024 * 1024);
  }
}

// A paragraph of 4096 bytes, as layout asks for it through the document.
void GetFullParagraph(benchmark::State& state, const fs::path& path) {
  auto document = tovin::Book::Open(path.u16string());
  if (!document) {
    state.SkipWithError("the book did not open");
    return;
  }
  int count = document->Main().ParagraphCount(0);
  int para = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(document->GetParagraph(0, para));
    para = (para + 1) % count;
  }
  state.counters["chars"] = document->ParagraphLength(0, 1);
  state.counters["bytes"] = static_cast<double>(fs::file_size(path)) / (count - 1);
}

void BM_GetParagraph4096Bytes1251(benchmark::State& state) {
  GetFullParagraph(state, Generated("long-lines-1251.txt", 4u << 20, false, 4096));
}

// Lines of 4095 bytes and LF, so no paragraph cuts a character.
void BM_GetParagraph4096BytesUtf8(benchmark::State& state) {
  GetFullParagraph(state, Generated("long-lines-utf8.txt", 4u << 20, true, 4095));
}

// A sparse file of 2 GB of NULs: it opens as paragraphs of 4096 bytes, in bounded memory.
void BM_OpenSparse2GB(benchmark::State& state) {
  fs::path path = WorkDir() / "sparse-2gb.txt";
  std::ofstream(path, std::ios::binary).close();
  fs::resize_file(path, std::uintmax_t{1} << 31);
  for (auto _ : state) {
    long before = tovin::bench::ResidentBytes();
    auto document = tovin::Book::Open(path.u16string());
    if (!document) {
      state.SkipWithError("the book did not open");
      return;
    }
    state.counters["rss_growth_MB"] =
        static_cast<double>(tovin::bench::ResidentBytes() - before) / (1024 * 1024);
    state.counters["paragraphs"] = document->Main().ParagraphCount(0);
  }
  fs::remove(path);
}

// Resident memory a text of 120 MB of nothing but line ends adds: its runs of empty
// paragraphs cost almost nothing, where one entry each made 1.4 GB.
void BM_OpenLineEndsMemory(benchmark::State& state) {
  fs::path path = WorkDir() / "line-ends.txt";
  if (!fs::exists(path) || fs::file_size(path) != 120'000'000)
    std::ofstream(path, std::ios::binary) << std::string(120'000'000, '\n');
  for (auto _ : state) {
    long before = tovin::bench::ResidentBytes();
    auto document = tovin::Book::Open(path.u16string());
    if (!document) {
      state.SkipWithError("the book did not open");
      return;
    }
    state.counters["rss_growth_MB"] =
        static_cast<double>(tovin::bench::ResidentBytes() - before) / (1024 * 1024);
    state.counters["paragraphs"] = document->Main().ParagraphCount(0);
  }
  fs::remove(path);
}

// Memory first, while the process is still small.
BENCHMARK(BM_Open1251Memory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSparse2GB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLineEndsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open1251BesideWc)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenUtf8BesideWc)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetParagraph4096Bytes1251)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetParagraph4096BytesUtf8)->Unit(benchmark::kMicrosecond);

}  // namespace
