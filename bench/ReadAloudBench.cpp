#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "core/TextFile.h"
#include "fakes/FakeSpeechEngine.h"
#include "fakes/FakeViewHost.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "view/ViewController.h"

namespace {

using tovin::FilePos;
using tovin::ViewController;

// Paragraphs of ordinary prose, or one paragraph of a megabyte without a full stop.
std::filesystem::path Book(bool endless) {
  std::string text;
  if (endless) {
    while (text.size() < (1u << 20)) text += "and the clock went on ticking ";
    text += "\n";
  } else {
    for (int i = 0; i < 2000; ++i)
      text +=
          "Mr. Brown wound the clock at noon, as he did every day. It ticked. Then it "
          "stopped, i.e. it did not tick again until morning.\n";
  }
  return tovin::bench::Write(endless ? "read-aloud-endless.txt" : "read-aloud-prose.txt", text);
}

struct Reading {
  explicit Reading(bool endless) {
    view = std::make_unique<ViewController>(host, tovin::GaugeSources{}, &cache, &colours);
    view->SetSavesPositions(false);
    view->SetSpeechEngine(&speech);
    view->InitAfterAttach({0, 0, 800, 600});
    view->SetDocument(tovin::Book::Open(Book(endless).u16string()));
    // A page in the book's middle.
    const int paragraphs = view->GetDocument()->Main().ParagraphCount(0);
    view->GoTo(endless ? FilePos{0, 1 << 19, 0} : FilePos{paragraphs / 2, 0, 0});
  }
  tovin::testing::FakeViewHost host;
  tovin::FontCache cache;
  tovin::ColorProfile colours;
  tovin::testing::FakeSpeechEngine speech;
  std::unique_ptr<ViewController> view;
};

// From "Read aloud" to the first sentence handed to the service, the reading already made
// (range 0 prose, 1 the middle of a megabyte without a stop) or for a book just opened (2): the
// sentence must be on its way within 50 ms.
void BM_FirstSentenceHandedToTheService(benchmark::State& state) {
  const bool endless = state.range(0) == 1;
  const bool fresh = state.range(0) == 2;
  auto reading = std::make_unique<Reading>(endless);
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      reading = std::make_unique<Reading>(false);
      state.ResumeTiming();
    }
    reading->view->OnCommand(tovin::command::kReadAloud);
    benchmark::DoNotOptimize(reading->speech.said.back());
    state.PauseTiming();
    reading->view->OnCommand(tovin::command::kReadAloud);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstSentenceHandedToTheService)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// From the service's notice that a sentence was spoken to the next sentence handed on with its
// highlight marked for the next paint, page turns included: within a frame (16 ms).
void BM_HighlightFollowsTheNotice(benchmark::State& state) {
  Reading reading(state.range(0) == 1);
  reading.view->OnCommand(tovin::command::kReadAloud);
  int turns = 0;
  for (auto _ : state) {
    const FilePos page = reading.view->Formatter()->PageStart();
    reading.speech.Finish();
    if (!reading.view->GetReadAloud().IsReading()) {
      state.SkipWithError("the book ended");
      break;
    }
    turns += reading.view->Formatter()->PageStart() != page;
  }
  state.counters["page turns"] = turns;
}
BENCHMARK(BM_HighlightFollowsTheNotice)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(500);

}  // namespace
