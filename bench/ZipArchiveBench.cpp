#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/QuietBook.h"
#include "core/TextFile.h"
#include "fakes/RecordingSurface.h"
#include "fakes/ZipBuilder.h"
#include "formats/archive/ZipArchive.h"
#include "formats/markup/StyleTable.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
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

// A FictionBook of about n bytes: sections of twenty paragraphs of prose.
std::string FictionBook(std::size_t n) {
  std::string book =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook "
      "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description><title-info>"
      "<book-title>Bench</book-title></title-info></description><body>\n";
  const std::string prose = testing::ProseText(n);
  std::size_t at = 0;
  for (int section = 0; at < prose.size(); ++section) {
    book += "<section><title><p>Chapter " + std::to_string(section) + "</p></title>\n";
    for (int p = 0; p < 20 && at < prose.size(); ++p) {
      std::size_t end = std::min(prose.size(), at + 600 + (at * 7919) % 900);
      book += "<p>" + prose.substr(at, end - at) + "</p>\n";
      at = end;
    }
    book += "</section>\n";
  }
  return book + "</body></FictionBook>\n";
}

// Seconds to inflate every byte of the member through ReadBlock at the block size.
double InflateAll(const std::filesystem::path& archive, const std::u16string& member,
                  std::size_t& total) {
  auto start = std::chrono::steady_clock::now();
  std::unique_ptr<ZipArchive> opened = OpenZipFile(FromUtf8(archive.string()), BlockSize());
  total = 0;
  if (!opened) return 0;
  ZipArchive& zip = *opened;
  if (!zip.ScanArchive() || !zip.SelectMember(member)) return 0;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(zip.BlockSizeOf()));
  while (int n = zip.ReadBlock(block.data())) total += static_cast<std::size_t>(n);
  return Seconds(start);
}

// Every byte of the member through ReadBlock at the block size, against unzip writing the same
// member to /dev/null; seven interleaved rounds compared by their medians.
void BM_InflateAgainstUnzip(benchmark::State& state) {
  const std::string text = testing::ProseText(40u << 20);
  const std::filesystem::path archive =
      Write("bench-inflate.zip", testing::BuildZip({{"big.txt", text}}));
  const std::string command = "unzip -p " + archive.string() + " > /dev/null";
  std::vector<double> ours, unzip;
  for (auto _ : state) {
    for (int round = 0; round < 7; ++round) {
      auto start = std::chrono::steady_clock::now();
      if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
      unzip.push_back(Seconds(start));
      std::size_t total = 0;
      ours.push_back(InflateAll(archive, u"big.txt", total));
      if (total != text.size()) state.SkipWithError("short member");
    }
  }
  state.counters["member_MB"] = static_cast<double>(text.size()) / (1 << 20);
  state.counters["unzip_s"] = Median(unzip);
  state.counters["inflate_s"] = Median(ours);
  state.counters["inflate_per_unzip"] = Median(ours) / Median(unzip);
}
BENCHMARK(BM_InflateAgainstUnzip)->Iterations(1)->Unit(benchmark::kMillisecond);

// Reading the directory of 10 000 members and building their folder tree (goal: under 20 ms).
void BM_ScanTenThousandMembers(benchmark::State& state) {
  std::vector<testing::ZipMember> members;
  for (int i = 0; i < 10000; ++i)
    members.push_back(
        {"books/shelf" + std::to_string(i % 50) + "/book" + std::to_string(i) + ".fb2", "<?xml?>",
         false});
  const std::filesystem::path archive = Write("bench-scan.zip", testing::BuildZip(members));
  for (auto _ : state) {
    std::unique_ptr<ZipArchive> zip = OpenZipFile(FromUtf8(archive.string()), BlockSize());
    if (!zip || !zip->ScanArchive()) state.SkipWithError("scan failed");
  }
}
BENCHMARK(BM_ScanTenThousandMembers)->Unit(benchmark::kMillisecond);

// Opening a 5 MB FictionBook from inside an archive against the same book outside it (goal:
// within 1.3 times), and the time inflating the member alone takes.
void BM_OpenZippedBook(benchmark::State& state) {
  LoadStyles();
  const std::string book = FictionBook(5u << 20);
  const std::filesystem::path plain = Write("bench-open.fb2", book);
  const std::filesystem::path zipped =
      Write("bench-open.fb2.zip", testing::BuildZip({{"bench-open.fb2", book}}));
  const std::filesystem::path member = zipped / "bench-open.fb2";
  std::vector<double> outside, inside, inflate;
  for (auto _ : state) {
    for (int round = 0; round < 7; ++round) {
      std::size_t total = 0;
      inflate.push_back(InflateAll(zipped, u"bench-open.fb2", total));
      auto start = std::chrono::steady_clock::now();
      if (!OpenQuietly(plain)) state.SkipWithError("the book did not open");
      outside.push_back(Seconds(start));
      start = std::chrono::steady_clock::now();
      if (!OpenQuietly(member)) state.SkipWithError("the member did not open");
      inside.push_back(Seconds(start));
    }
  }
  state.counters["plain_ms"] = Median(outside) * 1000;
  state.counters["zipped_ms"] = Median(inside) * 1000;
  state.counters["inflate_ms"] = Median(inflate) * 1000;
  state.counters["zipped_per_plain"] = Median(inside) / Median(outside);
}
BENCHMARK(BM_OpenZippedBook)->Iterations(1)->Unit(benchmark::kMillisecond);

// Paging backwards from three quarters into a 50 MB FictionBook, inside an archive and outside
// it: every page re-reads its paragraphs' bytes, which in the archive means inflating again from
// the nearest checkpoint (goal: under 20 ms a page).
void BM_PageBackwards(benchmark::State& state) {
  LoadStyles();
  static const std::string book = FictionBook(50u << 20);
  const bool zipped = state.range(0) != 0;
  const std::filesystem::path path =
      zipped ? Write("bench-pages.fb2.zip", testing::BuildZip({{"bench-pages.fb2", book}})) /
                   "bench-pages.fb2"
             : Write("bench-pages.fb2", book);
  auto document = OpenQuietly(path);
  if (!document) {
    state.SkipWithError("the book did not open");
    return;
  }
  testing::RecordingSurface surface;
  FontCache cache;
  TextFormatter formatter(*document, true, false);
  formatter.SetGeometry(600, 8, 800, 1, 0);
  const FilePos from{document->Main().ParagraphCount(0) * 3 / 4, 0, 0};
  FilePos end = from;
  int pages = 0;
  for (auto _ : state) {
    DrawContext dc(surface, cache);
    if (!formatter.FormatBackward(dc, end)) end = from;
    end = formatter.PageStart();
    surface.Forget();
    ++pages;
  }
  state.counters["pages"] = pages;
  state.SetLabel(zipped ? "book.fb2.zip" : "book.fb2");
}
BENCHMARK(BM_PageBackwards)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
