#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/ResidentMemory.h"
#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "formats/fictionbook/FictionBookFile.h"
#include "formats/markup/StyleTable.h"
#include "platform/Utf.h"

namespace {

using tovin::bench::Median;
using tovin::bench::Seconds;
using tovin::bench::WorkDir;

constexpr std::size_t kBookBytes = 50u << 20;

// A long paragraph kept as one byte range: one line of 2000 characters without markup.
std::string LongParagraph() {
  std::string text;
  while (tovin::FromUtf8(text).size() < 1990) text += "длинная строка текста ";
  return text.substr(0, text.rfind(' '));
}

// About 50 MB of sections with titles, emphasised and strong words (about one of each in every
// other paragraph), note links and a few pictures.
std::filesystem::path BenchBook() {
  std::filesystem::path path = WorkDir() / "bench-book.fb2";
  if (std::filesystem::exists(path) && std::filesystem::file_size(path) >= kBookBytes) return path;
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook "
         "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
         "xmlns:l=\"http://www.w3.org/1999/xlink\">"
         "<description><title-info><book-title>Bench</book-title></title-info></"
         "description>\n<body>"
         "<section><p>"
      << LongParagraph() << "</p></section>\n";
  const char* words[] = {"слово", "читатель", "reader", "книга", "page", "дорога", "и", "на"};
  std::size_t written = 0;
  unsigned seed = 1;
  int notes = 0;
  for (int section = 0; written < kBookBytes - (1 << 20); ++section) {
    std::string chunk = "<section><title><p>Глава " + std::to_string(section) + "</p></title>\n";
    for (int sub = 0; sub < 3; ++sub) {
      chunk += "<section><title><p>Часть " + std::to_string(sub) + "</p></title>\n";
      for (int p = 0; p < 12; ++p) {
        chunk += "<p>";
        for (int w = 0; w < 60; ++w) {
          seed = seed * 1103515245u + 12345u;
          const char* word = words[(seed >> 16) % 8];
          unsigned kind = (seed >> 8) % 120;
          if (kind == 0)
            chunk += std::string("<emphasis>") + word + "</emphasis> ";
          else if (kind == 1)
            chunk += std::string("<strong>") + word + "</strong> ";
          else if (kind == 2 && w > 0) {
            chunk += "<a l:href=\"#n" + std::to_string(notes) + "\" type=\"note\">" +
                     std::to_string(notes + 1) + "</a> ";
            ++notes;
          } else
            chunk += std::string(word) + " ";
        }
        chunk += "</p>\n";
      }
      chunk += "</section>\n";
    }
    if (section % 500 == 0) chunk += "<image l:href=\"#pic\"/>\n";
    chunk += "</section>\n";
    written += chunk.size();
    out << chunk;
  }
  out << "</body>\n<body name=\"notes\">";
  for (int n = 0; n < notes && n < 20000; ++n)
    out << "<section id=\"n" << n << "\"><p>Примечание " << n << "</p></section>\n";
  out << "</body>\n<binary id=\"pic\" content-type=\"image/png\">\n";
  for (int line = 0; line < 8000; ++line)
    out << "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5"
           "ErkJg\n";
  out << "</binary></FictionBook>\n";
  return path;
}

struct OpenBook {
  std::unique_ptr<tovin::BufferedFile> file;
  std::unique_ptr<tovin::FictionBookFile> book;
};

OpenBook Open(const std::filesystem::path& path) {
  auto source = std::make_unique<tovin::FileSource>(tovin::FromUtf8(path.string()));
  source->OpenFile();
  OpenBook open{std::make_unique<tovin::BufferedFile>(std::move(source)), nullptr};
  open.book = std::make_unique<tovin::FictionBookFile>(
      tovin::TextFileSetup{open.file.get(), 4, -1, nullptr, nullptr});
  if (!open.book->Parse(-1)) open.book.reset();
  return open;
}

// Opening the book against the XML parser's own tool on the same file, in one run, and the
// resident memory the open book adds. xmlwf maps the file; "-r" makes it read the file in blocks
// as the reader does. The three are timed in turn over several rounds and compared by their
// medians, as single timings on a shared machine vary by a third.
void BM_OpenAgainstXmlwf(benchmark::State& state) {
  constexpr int kRounds = 7;
  tovin::LoadStyles();
  std::filesystem::path path = BenchBook();
  std::string command = "xmlwf " + path.string() + " > /dev/null";
  std::string reading = "xmlwf -r " + path.string() + " > /dev/null";
  std::vector<double> xmlwf, xmlwfReading, open;
  double grown = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      auto start = std::chrono::steady_clock::now();
      if (std::system(command.c_str()) != 0) state.SkipWithError("xmlwf failed");
      xmlwf.push_back(Seconds(start));
      start = std::chrono::steady_clock::now();
      if (std::system(reading.c_str()) != 0) state.SkipWithError("xmlwf -r failed");
      xmlwfReading.push_back(Seconds(start));
      long before = tovin::bench::ResidentBytes();
      start = std::chrono::steady_clock::now();
      OpenBook book = Open(path);
      open.push_back(Seconds(start));
      if (round == 0) grown = static_cast<double>(tovin::bench::ResidentBytes() - before);
      if (!book.book) state.SkipWithError("the book did not open");
    }
  }
  double size = static_cast<double>(std::filesystem::file_size(path));
  state.counters["file_MB"] = size / (1 << 20);
  state.counters["xmlwf_s"] = Median(xmlwf);
  state.counters["open_s"] = Median(open);
  state.counters["open_per_xmlwf"] = Median(open) / Median(xmlwf);
  state.counters["open_per_xmlwf_r"] = Median(open) / Median(xmlwfReading);
  state.counters["rss_growth_MB"] = grown / (1 << 20);
  state.counters["rss_growth_per_file"] = grown / size;
}
BENCHMARK(BM_OpenAgainstXmlwf)->Iterations(1)->Unit(benchmark::kMillisecond);

// The long first paragraph is decoded from its bytes in the file at every request.
void BM_GetLongParagraph(benchmark::State& state) {
  tovin::LoadStyles();
  OpenBook book = Open(BenchBook());
  if (!book.book) {
    state.SkipWithError("the book did not open");
    return;
  }
  int length = 0;
  for (auto _ : state) {
    // Another paragraph in between, so the file blocks are not both the long one's.
    benchmark::DoNotOptimize(book.book->GetParagraph(0, 5000));
    tovin::Paragraph paragraph = book.book->GetParagraph(0, 1);
    length = paragraph.Length();
    benchmark::DoNotOptimize(paragraph);
  }
  state.counters["chars"] = length;
}
BENCHMARK(BM_GetLongParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
