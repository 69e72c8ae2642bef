#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "layout/TextFormatter.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "platform/qt/QtDrawingSurface.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "view/ViewController.h"
#include "view/qt/ImageViewHost.h"

namespace {

using namespace tovin;

constexpr int kWidth = 1000;
constexpr int kHeight = 800;

QGuiApplication& Application() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication application(argc, argv);
  return application;
}

// A plain text book of justified paragraphs of the words, long enough for hundreds of pages.
std::filesystem::path ProseFile(const char* name, std::span<const char* const> words) {
  const char* work = std::getenv("TOVIN_BENCH_WORK");
  std::filesystem::path file =
      std::filesystem::path(work ? work : std::filesystem::temp_directory_path()) / name;
  std::ofstream out(file);
  unsigned seed = 7;
  for (int p = 0; p < 3000; ++p) {
    for (int w = 0; w < 70; ++w) {
      seed = seed * 1103515245 + 12345;
      out << (w ? " " : "  ") << words[(seed >> 16) % words.size()];
    }
    out << "\n";
  }
  return file;
}

std::filesystem::path BookFile() {
  static constexpr const char* kWords[] = {"the",     "clock", "would",   "not",     "stop",
                                           "winding", "its",   "springs", "tightly", "through",
                                           "every",   "long",  "night",   "and",     "morning"};
  return ProseFile("renderer-bench.txt", kWords);
}

// English prose as an HTML book, plain or with every third word raised, in code, struck or in
// small capitals.
std::filesystem::path StyledBookFile(bool mixed) {
  const char* work = std::getenv("TOVIN_BENCH_WORK");
  std::filesystem::path file =
      std::filesystem::path(work ? work : std::filesystem::temp_directory_path()) /
      (mixed ? "renderer-bench-styled.html" : "renderer-bench-plain.html");
  std::ofstream out(file);
  const char* words[] = {"the",     "clock", "would",   "not",     "stop",
                         "winding", "its",   "springs", "tightly", "through",
                         "every",   "long",  "night",   "and",     "morning"};
  const char* looks[] = {"sup", "code", "s", "span"};
  out << "<html><head><style>span { font-variant: small-caps }</style></head><body>";
  unsigned seed = 7;
  for (int p = 0; p < 1000; ++p) {
    out << "<p>";
    for (int w = 0; w < 70; ++w) {
      seed = seed * 1103515245 + 12345;
      const char* word = words[(seed >> 16) % std::size(words)];
      const char* look = looks[(seed >> 8) % std::size(looks)];
      if (mixed && w % 3 == 1)
        out << '<' << look << '>' << word << "</" << look << "> ";
      else
        out << word << ' ';
    }
    out << "</p>\n";
  }
  out << "</body></html>\n";
  return file;
}

// The window of the view has the focus, as autoscroll needs.
class FocusedImageHost : public ImageViewHost {
 public:
  using ImageViewHost::ImageViewHost;
  bool HasFocus() const override { return true; }
};

struct OpenView {
  explicit OpenView(const std::filesystem::path& book = BookFile()) {
    view.SetSavesPositions(false);
    view.InitAfterAttach({0, 0, kWidth, kHeight});
    view.SetDocument(Book::Open(FromUtf8(book.string())));
  }
  void Paint() {
    QtDrawingSurface surface(image);
    view.Paint(surface, {0, 0, kWidth, kHeight});
  }
  // Pages forward and paints while the benchmark runs, from the start again at the end.
  void PageThrough(benchmark::State& state) {
    Paint();
    for (auto _ : state) {
      if (view.Formatter()->IsAtEnd()) {
        state.PauseTiming();
        view.GoTo({0, 0, 0});
        state.ResumeTiming();
      }
      view.OnCommand(113);
      Paint();
    }
  }

  QGuiApplication& application = Application();
  QImage image{kWidth, kHeight, QImage::Format_RGB32};
  FocusedImageHost host{image};
  ViewController view{host};
};

void BM_PaintFullPage(benchmark::State& state) {
  OpenView open;
  open.view.JumpToPercent(10);
  open.Paint();  // fonts and their metrics are made once
  for (auto _ : state) open.Paint();
}
BENCHMARK(BM_PaintFullPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_RepaintGauge(benchmark::State& state) {
  OpenView open;
  open.view.JumpToPercent(10);
  open.Paint();
  for (auto _ : state) open.view.RepaintGauge();
}
BENCHMARK(BM_RepaintGauge)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

// The same page with 50 highlights of every kind on it, a note's mark on every fifth. Goal:
// within 1.2 times the page without (BM_PaintFullPage).
void BM_PaintFullPageWith50Highlights(benchmark::State& state) {
  OpenView open;
  open.view.JumpToPercent(10);
  BookState& records = open.view.GetDocument()->State();
  const FilePos start = open.view.Formatter()->PageStart();
  for (int k = 0; k < 50; ++k) {
    const FilePos from{start.para + k / 10, (k % 10) * 40, 0};
    records.AddHighlight({from,
                          {from.para, from.offset + 25, 0},
                          static_cast<HighlightColour>(k % kHighlightColourCount),
                          static_cast<std::uint64_t>(k),
                          k % 5 == 0 ? u"note" : u""});
  }
  open.Paint();
  for (auto _ : state) open.Paint();
  records.DiscardChanges();
}
BENCHMARK(BM_PaintFullPageWith50Highlights)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// Paging through a book with 100 000 highlights, a few on every page.
void BM_PageForwardWith100000Highlights(benchmark::State& state) {
  OpenView open;
  BookState& records = open.view.GetDocument()->State();
  SettingsStore::Default().Transaction([&] {
    for (int k = 0; k < 100000; ++k)
      records.AddHighlight({{k / 34, (k % 34) * 12, 0},
                            {k / 34, (k % 34) * 12 + 8, 0},
                            HighlightColour::Blue,
                            1,
                            {}});
    return true;
  });
  open.PageThrough(state);
  records.DiscardChanges();
}
BENCHMARK(BM_PageForwardWith100000Highlights)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// From the page-forward command to the painted page: layout of the next page and its paint,
// with the desktop's defaults (English patterns, 120 percent line spacing). Goal: under 2 ms.
void BM_PageForward(benchmark::State& state) {
  OpenView open;
  open.PageThrough(state);
}
BENCHMARK(BM_PageForward)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The same through books in Russian, Hebrew and Arabic (their paragraphs right to left, shaped,
// their lines reordered). Goal: Cyrillic as fast as Latin (BM_PageForward), Arabic within 3
// times.
constexpr const char* kCyrillic[] = {"часы",      "которые",    "не",   "хотели", "стоять",
                                     "пробили",   "тринадцать", "раз",  "пока",   "паром",
                                     "пересекал", "бурую",      "реку", "и",      "ночь"};
constexpr const char* kHebrew[] = {"השעון", "שלא",  "רצה",   "לעצור", "צלצל",
                                   "שלוש",  "עשרה", "פעמים", "בזמן",  "שהמעבורת",
                                   "חצתה",  "את",   "הנהר",  "החום",  "(והסבלני)"};
constexpr const char* kArabic[] = {"الساعة",  "التي",  "لم",    "تتوقف",  "دقت",
                                   "ثلاث",    "عشرة",  "مرة",   "بينما",  "عبرت",
                                   "العبارة", "النهر", "البني", "الصبور", "2027"};

void BM_PageForwardIn(benchmark::State& state, const char* name,
                      std::span<const char* const> words) {
  OpenView open(ProseFile(name, words));
  open.PageThrough(state);
}
BENCHMARK_CAPTURE(BM_PageForwardIn, Cyrillic, "renderer-bench-cyrillic.txt", kCyrillic)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK_CAPTURE(BM_PageForwardIn, Hebrew, "renderer-bench-hebrew.txt", kHebrew)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK_CAPTURE(BM_PageForwardIn, Arabic, "renderer-bench-arabic.txt", kArabic)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// Arabic whose words are hardly ever the same: every word is shaped afresh, as on the first
// pages of a book. Goal: within 3 times BM_PageForward as well.
void BM_PageForwardArabicUnrepeated(benchmark::State& state) {
  static constexpr const char* kLetters[] = {"ا", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ذ", "ر",
                                             "ز", "س", "ش", "ص", "ض", "ط", "ظ", "ع", "غ", "ف",
                                             "ق", "ك", "ل", "م", "ن", "ه", "و", "ي", "ة", "ى"};
  std::vector<std::string> words;
  unsigned seed = 11;
  for (int w = 0; w < 60000; ++w) {
    seed = seed * 1103515245 + 12345;
    std::string word;
    for (unsigned k = 0; k < 2 + (seed >> 28) % 6; ++k) {
      seed = seed * 1103515245 + 12345;
      word += kLetters[(seed >> 16) % std::size(kLetters)];
    }
    words.push_back(std::move(word));
  }
  std::vector<const char*> pointers;
  for (const std::string& word : words) pointers.push_back(word.c_str());
  BM_PageForwardIn(state, "renderer-bench-arabic-unrepeated.txt", pointers);
}
BENCHMARK(BM_PageForwardArabicUnrepeated)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The same through an HTML book, plain or with a third of its words in other looks. Goal: the
// mixed pages within 1.2 times the plain ones.
template <bool mixed>
void BM_PageForwardStyled(benchmark::State& state) {
  OpenView open(StyledBookFile(mixed));
  open.PageThrough(state);
}
BENCHMARK(BM_PageForwardStyled<false>)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_PageForwardStyled<true>)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The same with the page turned a quarter: text is measured in unrotated fonts and drawn in
// turned ones, so a page of many looks uses twice as many fonts.
template <bool mixed>
void BM_PageForwardStyledTurned(benchmark::State& state) {
  OpenView open(StyledBookFile(mixed));
  open.view.Rotate();
  open.PageThrough(state);
  for (int turn = 0; turn < 3; ++turn) open.view.Rotate();
}
BENCHMARK(BM_PageForwardStyledTurned<false>)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_PageForwardStyledTurned<true>)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// One autoscroll step: the marker's old line repainted plain and the next one underlined;
// under 0.5 ms. The steps run on through page turns, from the start again at the end.
void BM_AutoscrollStep(benchmark::State& state) {
  OpenView open;
  open.Paint();
  open.view.OnCommand(124);
  for (auto _ : state) {
    open.view.OnTimer(kTimerAutoscroll);
    if (!open.view.GetAutoscroll().IsOn()) {
      state.PauseTiming();
      open.view.GoTo({0, 0, 0});
      open.view.OnCommand(124);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_AutoscrollStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
