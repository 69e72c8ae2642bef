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
#include "ResidentMemory.h"
#include "fakes/PictureEncoding.h"
#include "fakes/ZipBuilder.h"
#include "formats/markup/StyleTable.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"

namespace {

using tovin::bench::WorkDir;
using tovin::bench::Seconds;
using tovin::bench::Median;
using tovin::bench::OpenQuietly;
using tovin::bench::Write;

using namespace tovin;

// The paragraphs of about n bytes of prose, split into chapters.
std::vector<std::vector<std::string>> Chapters(std::size_t n, int chapters) {
  const std::string prose = testing::ProseText(n);
  std::vector<std::vector<std::string>> out(static_cast<std::size_t>(chapters));
  std::size_t at = 0;
  std::size_t per = prose.size() / static_cast<std::size_t>(chapters);
  for (int c = 0; c < chapters; ++c) {
    std::size_t stop = c + 1 == chapters ? prose.size() : at + per;
    while (at < stop) {
      std::size_t end = prose.find('\n', at);
      if (end == std::string::npos || end > stop) end = stop;
      if (end > at) out[static_cast<std::size_t>(c)].push_back(prose.substr(at, end - at));
      at = end + 1;
    }
  }
  return out;
}

// An EPUB of those chapters, each with a picture and the style sheet its paragraphs' classes
// name, deflated as books are.
std::string Epub(const std::vector<std::vector<std::string>>& chapters) {
  std::vector<testing::ZipMember> members{
      {"mimetype", "application/epub+zip", false},
      {"META-INF/container.xml",
       "<container xmlns='urn:oasis:names:tc:opendocument:xmlns:container'><rootfiles>"
       "<rootfile full-path='OPS/p.opf' media-type='application/oebps-package+xml'/>"
       "</rootfiles></container>"}};
  std::string manifest = "<item id='pic' href='pic.png' media-type='image/png'/>";
  std::string spine;
  for (std::size_t c = 0; c < chapters.size(); ++c) {
    std::string id = "c" + std::to_string(c);
    manifest += "<item id='" + id + "' href='" + id + ".xhtml' media-type='application/xhtml+xml'/>";
    spine += "<itemref idref='" + id + "'/>";
    std::string body = "<h1>Chapter " + std::to_string(c + 1) + "</h1><p><img src='pic.png'/></p>";
    for (const std::string& paragraph : chapters[c]) body += "<p class='text'>" + paragraph + "</p>\n";
    members.push_back({"OPS/" + id + ".xhtml",
                       "<?xml version='1.0' encoding='utf-8'?><html xmlns='http://www.w3.org/1999/xhtml'>"
                       "<head><title>t</title><link rel='stylesheet' type='text/css' href='s.css'/>"
                       "</head><body class='book'>" + body + "</body></html>"});
  }
  members.push_back({"OPS/s.css", ".book { margin: 0 5pt; text-align: justify }\n"
                                  "p.text { text-indent: 1.5em; margin: 0 }\n"
                                  "h1 { page-break-before: always; text-align: center }\n"});
  members.push_back({"OPS/pic.png", testing::EncodePng(200, 300, false, [](int x, int y) { return std::vector<int>{x, y % 256, 128, 255}; })});
  members.push_back({"OPS/p.opf", "<package xmlns='http://www.idpf.org/2007/opf' version='3.0'>"
                                  "<metadata/><manifest>" + manifest + "</manifest><spine>" + spine +
                                  "</spine></package>"});
  return testing::BuildZip(members);
}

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
