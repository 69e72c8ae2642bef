#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QMainWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "QuietBook.h"
#include "bench/BenchApplication.h"
#include "layout/TextFormatter.h"
#include "view/ViewController.h"
#include "view/qt/CTextView.h"
#include "view/qt/PageAccessible.h"

namespace {

using namespace tovin;

// Three thousand paragraphs of 40 to 200 words, as the page-turn bench under Xvfb reads.
std::filesystem::path Prose() {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "tovin-a11y.txt";
  std::ofstream out(file);
  const char* words[] = {"the",   "clock", "that",    "would",  "not",   "stop",  "struck",
                         "while", "ferry", "crossed", "brown",  "river", "and",   "patient",
                         "book",  "about", "pirates", "nobody", "up",    "looked"};
  std::mt19937 rng(1);
  for (int p = 0; p < 3000; ++p) {
    const int count = 40 + static_cast<int>(rng() % 161);
    for (int w = 0; w < count; ++w) out << words[rng() % std::size(words)] << ' ';
    out << '\n';
  }
  return file;
}

// The reader's window at 800 x 600 over the book, turned a page at a time and painted; with
// announce, each turn also tells what a listening accessibility bus hears: the page's text
// built and compared with the one told before. Qt's offscreen windows have no bus, so the work
// the view does for one is called here as the view calls it when a bus listens.
void PageTurns(benchmark::State& state, bool announce) {
  tovin::bench::EnsureApplication("/tmp/tovin-bench-accessibility");
  QMainWindow window;
  window.resize(800, 600);
  auto* view = new CTextView;
  window.setCentralWidget(view);
  window.show();
  QApplication::processEvents();
  view->SetDocument(bench::OpenQuietly(Prose()));
  auto* page = static_cast<PageAccessible*>(QAccessible::queryAccessibleInterface(view));
  ViewController& controller = view->Controller();
  for (auto _ : state) {
    if (controller.Formatter()->IsAtEnd()) {
      state.PauseTiming();
      controller.Step(true, ViewController::StepUnit::File);
      state.ResumeTiming();
    }
    controller.Step(false, ViewController::StepUnit::Page);
    if (announce) benchmark::DoNotOptimize(page->TakeAnnouncement());
    view->repaint();
  }
}

void BM_PageTurn(benchmark::State& state) { PageTurns(state, false); }
void BM_PageTurnAnnounced(benchmark::State& state) { PageTurns(state, true); }

BENCHMARK(BM_PageTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageTurnAnnounced)->Unit(benchmark::kMicrosecond);

}  // namespace
