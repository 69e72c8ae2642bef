#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchApplication.h"
#include "bench/BenchSupport.h"
#include "bench/FormatterPage.h"
#include "bench/ResidentMemory.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "platform/qt/QtDrawingSurface.h"
#include "records/Book.h"

namespace {

using tovin::bench::FormatterPage;
using tovin::bench::WorkDir;

using namespace tovin;

// The words of row k of a timetable.
std::string Cells(int k) {
  return std::to_string(k) + "|Station " + std::to_string(k) + " on the long line|" +
         std::to_string(8 + k % 12) + ":" + std::to_string(10 + k % 50) + "|" +
         (k % 3 ? "on time" : "late by some minutes, waiting for the crossing train");
}

// An HTML page of a timetable of rows rows, its text as the cells of a table, or as paragraphs
// of the same words.
std::filesystem::path TimetableBook(int rows, bool table) {
  const std::filesystem::path file =
      WorkDir() / ("bench-timetable-" + std::to_string(rows) + (table ? "" : "-prose") + ".html");
  if (std::filesystem::exists(file)) return file;
  std::ofstream out(file, std::ios::binary);
  out << "<html><body><p>The timetable of the line.</p>";
  if (table)
    out << "<table border=\"1\"><thead><tr><th>No.</th><th>Stop</th><th>Time</th>"
           "<th>Note</th></tr></thead><tbody>";
  for (int k = 0; k < rows; ++k) {
    std::string cells = Cells(k);
    if (table) {
      out << "<tr><td>";
      for (char c : cells) out << (c == '|' ? std::string("</td><td>") : std::string(1, c));
      out << "</td></tr>";
    } else {
      for (char& c : cells) c = c == '|' ? ' ' : c;
      out << "<p>" << cells << "</p>";
    }
  }
  if (table) out << "</tbody></table>";
  out << "<p>The end.</p></body></html>";
  return file;
}

// A page turn in a table of 2000 rows against one in paragraphs of the same text.
void BM_NextPage(benchmark::State& state) {
  tovin::bench::EnsureApplication();
  QtDrawingSurface surface;
  const bool table = state.range(0) != 0;
  FormatterPage page(TimetableBook(2000, table));
  // Halfway: the table's rows are four paragraphs each.
  const FilePos start{table ? 4000 : 1000, 0, 0};
  {
    DrawContext dc(surface, page.cache);
    page.formatter->FormatForward(dc, start);
  }
  for (auto _ : state) {
    DrawContext dc(surface, page.cache);
    if (!page.formatter->NextPage(dc) || page.formatter->IsAtEnd())
      page.formatter->FormatForward(dc, start);
  }
  state.counters["lines"] = page.formatter->ColumnLineCount(0);
}

void BM_PageBack(benchmark::State& state) {
  tovin::bench::EnsureApplication();
  QtDrawingSurface surface;
  const bool table = state.range(0) != 0;
  FormatterPage page(TimetableBook(2000, table));
  const FilePos start{table ? 6000 : 1500, 0, 0};
  FilePos end = start;
  for (auto _ : state) {
    DrawContext dc(surface, page.cache);
    if (!page.formatter->FormatBackward(dc, end) || page.formatter->PageStart().para < 100)
      page.formatter->FormatForward(dc, start);
    end = page.formatter->PageStart();
  }
  state.counters["lines"] = page.formatter->ColumnLineCount(0);
}

// The heap a formatter holds after paging from the start of a table of 10 000 rows to its
// middle, beyond what the open book holds: the page's lines and the table's column widths,
// however far it paged.
void BM_MemoryOfPagingAcross10000Rows(benchmark::State& state) {
  tovin::bench::EnsureApplication();
  QtDrawingSurface surface;
  for (auto _ : state) {
    FormatterPage page(TimetableBook(10000, true));
    const long before = tovin::bench::HeapBytesInUse();
    int pages = 0;
    {
      DrawContext dc(surface, page.cache);
      page.formatter->FormatForward(dc, {0, 0, 0});
      while (page.formatter->PageStart().para < 20000 && page.formatter->NextPage(dc)) ++pages;
    }
    state.counters["pages"] = pages;
    state.counters["held_bytes"] = static_cast<double>(tovin::bench::HeapBytesInUse() - before);
  }
}

// Opening the table book against the same text in paragraphs.
void BM_Open(benchmark::State& state) {
  const std::filesystem::path file = TimetableBook(10000, state.range(0) != 0);
  for (auto _ : state) {
    std::unique_ptr<Book> document = Book::Open(FromUtf8(file.string()));
    benchmark::DoNotOptimize(document.get());
  }
}

BENCHMARK(BM_NextPage)->Arg(0)->Arg(1)->ArgName("table")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageBack)->Arg(0)->Arg(1)->ArgName("table")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryOfPagingAcross10000Rows)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(0)->Arg(1)->ArgName("table")->Unit(benchmark::kMillisecond);

}  // namespace
