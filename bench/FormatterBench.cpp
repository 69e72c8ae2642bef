/*
 * Times page layout, forward and backward, over generated books: prose of 400 paragraphs and a
 * single paragraph of 10 MB. Each benchmark opens its book through FormatterPage and lays out one
 * page per pass, with a new DrawContext over a surface and a font cache that outlive the loop. The
 * forward ones lay out a first page before the clock starts, because NextPage goes on from the
 * page before. Counters are read after the loop, so they describe the last page laid out.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench/BenchApplication.h"
#include "bench/BenchSupport.h"
#include "bench/FormatterPage.h"
#include "fakes/RecordingSurface.h"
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

// Ordinary prose, one paragraph a line, 300 to 1500 characters each: English, or Russian for
// the hyphenated pages.
std::filesystem::path ProseBook(bool russian) {
  const char* english[] = {
      "the",        "of",         "and",    "a",       "to",     "in",       "was",
      "he",         "that",       "it",     "with",    "his",    "as",       "had",
      "for",        "on",         "reader", "morning", "window", "quietly",  "remembered",
      "afterwards", "well-known", "garden", "letter",  "across", "distance", "conversation"};
  const char* cyrillic[] = {"и",
                            "в",
                            "не",
                            "он",
                            "на",
                            "что",
                            "было",
                            "утром",
                            "окно",
                            "тихо",
                            "вспоминал",
                            "предложение",
                            "программирование",
                            "большой",
                            "красный",
                            "объявление",
                            "подъезд",
                            "разговор",
                            "расстояние",
                            "письмо",
                            "сад",
                            "впоследствии"};
  // The fixed seed gives the same words in the same order on every run, so timings of different
  // builds compare the same pages.
  std::mt19937 random(5);
  std::filesystem::path file = WorkDir() / (russian ? "bench-prose-ru.txt" : "bench-prose.txt");
  std::ofstream out(file, std::ios::binary);
  for (int para = 0; para < 400; ++para) {
    std::string text;
    std::size_t length = 300 + random() % 1200;
    // The target of 300 to 1499 is compared with bytes, so a Russian paragraph, at two bytes a
    // letter in UTF-8, has about half the characters of an English one.
    while (text.size() < length) {
      if (!text.empty()) text += random() % 9 == 0 ? ", " : " ";
      text += russian ? cyrillic[random() % std::size(cyrillic)]
                      : english[random() % std::size(english)];
    }
    out << text << ".\n";
  }
  return file;
}

template <typename Surface>
std::unique_ptr<Surface> MakeSurface() {
  // Qt needs its application object before fonts and painting are used, so this comes before the
  // surface is made.
  tovin::bench::EnsureApplication();
  return std::make_unique<Surface>();
}

template <typename Surface>
void Forget(Surface&) {}
// Only the recording surface is told to forget between passes; for other surfaces the call does
// nothing.
template <>
void Forget(testing::RecordingSurface& surface) {
  surface.Forget();
}

// The hyphenate flag also picks the book: true lays out the Russian prose, false the English.
template <typename Surface, bool hyphenate = false>
void BM_NextPage(benchmark::State& state) {
  auto surface = MakeSurface<Surface>();
  FormatterPage page(ProseBook(hyphenate), hyphenate);
  const FilePos start{100, 0, 0};
  {
    DrawContext dc(*surface, page.cache);
    page.formatter->FormatForward(dc, start);
  }
  for (auto _ : state) {
    DrawContext dc(*surface, page.cache);
    // When there is no next page the pass lays out the one at paragraph 100 again, so the loop can
    // run for as many passes as the library asks.
    if (!page.formatter->NextPage(dc)) page.formatter->FormatForward(dc, start);
    Forget(*surface);
  }
  state.counters["lines"] = page.formatter->ColumnLineCount(0);
  int hyphenated = 0;
  // A line counts as hyphenated when its text is longer than the length it records: 61 characters
  // of text for a length of 60, say.
  for (const LineRecord& line : page.formatter->ColumnLines(0)) {
    hyphenated += line.text.size() > static_cast<std::size_t>(line.length);
  }
  state.counters["hyphenated"] = hyphenated;
}

template <typename Surface>
void BM_FormatBackward(benchmark::State& state) {
  auto surface = MakeSurface<Surface>();
  FormatterPage page(ProseBook(false));
  const FilePos end{200, 0, 0};
  for (auto _ : state) {
    DrawContext dc(*surface, page.cache);
    page.formatter->FormatBackward(dc, end);
    Forget(*surface);
  }
  state.counters["lines"] = page.formatter->ColumnLineCount(0);
}

// A FictionBook book of one paragraph of 10 MB of words (paragraph 1, after the empty title): a
// page turn in its middle costs what the page holds, not what the paragraph holds.
std::filesystem::path LongParagraphBook() {
  std::filesystem::path file = WorkDir() / "bench-long-paragraph.fb2";
  if (std::filesystem::exists(file)) return file;
  std::ofstream out(file, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body><section><p>";
  const std::string words = "the reader turned a page of the longest book ";
  // The phrase is 45 bytes, so the loop writes 222,223 copies, 10,000,035 bytes in all; the text
  // is ASCII, so the offsets used below fall well inside the paragraph.
  for (std::size_t written = 0; written < 10'000'000; written += words.size()) out << words;
  out << "</p></section></body></FictionBook>\n";
  return file;
}

void BM_NextPageInLongParagraph(benchmark::State& state) {
  auto surface = MakeSurface<QtDrawingSurface>();
  FormatterPage page(LongParagraphBook());
  const FilePos start{1, 4'000'000, 0};
  {
    DrawContext dc(*surface, page.cache);
    page.formatter->FormatForward(dc, start);
  }
  for (auto _ : state) {
    DrawContext dc(*surface, page.cache);
    if (!page.formatter->NextPage(dc)) page.formatter->FormatForward(dc, start);
  }
  state.counters["lines"] = page.formatter->ColumnLineCount(0);
  state.counters["offset"] = page.formatter->PageStart().offset;
}

void BM_PageBackInLongParagraph(benchmark::State& state) {
  auto surface = MakeSurface<QtDrawingSurface>();
  FormatterPage page(LongParagraphBook());
  FilePos end{1, 6'000'000, 0};
  for (auto _ : state) {
    DrawContext dc(*surface, page.cache);
    page.formatter->FormatBackward(dc, end);
    // The next page back ends where this one began. Once that point falls below 1,000,000 the walk
    // restarts at 6,000,000, so it stays far from the start of the paragraph.
    end = page.formatter->PageStart();
    if (end.offset < 1'000'000) end.offset = 6'000'000;
  }
  state.counters["lines"] = page.formatter->ColumnLineCount(0);
}

BENCHMARK(BM_NextPageInLongParagraph)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PageBackInLongParagraph)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_NextPage<QtDrawingSurface>)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Russian prose with hyphenation on.
BENCHMARK(BM_NextPage<QtDrawingSurface, true>)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FormatBackward<QtDrawingSurface>)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// The same page turns without Qt's surface: set against the runs above, they show how much of the
// time the surface takes.
BENCHMARK(BM_NextPage<testing::RecordingSurface>)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FormatBackward<testing::RecordingSurface>)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
