#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "BenchApplication.h"
#include "BenchSupport.h"
#include "core/TextFile.h"
#include "fakes/FakeSpeechEngine.h"
#include "fakes/FakeViewHost.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "platform/qt/SpeechDispatcherEngine.h"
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

// A page of the book read aloud through the fake service, or through the one given.
struct Reading {
  explicit Reading(bool endless, tovin::SpeechEngine* engine = nullptr) {
    view = std::make_unique<ViewController>(host, tovin::GaugeSources{}, &cache, &colours);
    view->SetSavesPositions(false);
    view->SetSpeechEngine(engine ? engine : &speech);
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

namespace {

// A speech-dispatcher of the benchmark's own: its socket in a runtime folder of its own and its
// sound sent to ALSA's null device, so nothing is heard and no other daemon is disturbed.
class PrivateDaemon {
 public:
  PrivateDaemon() {
    const std::filesystem::path root = tovin::bench::WorkDir() / "speech";
    std::filesystem::create_directories(root / "run");
    std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(root / "config" / "speech-dispatcher");
    std::ofstream(root / "config" / "speech-dispatcher" / "speechd.conf")
        << "AudioOutputMethod \"alsa\"\nAudioALSADevice \"null\"\nLogLevel 0\n"
           "Timeout 30\nAddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
           "DefaultModule espeak-ng\n";
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    unsetenv("SPEECHD_ADDRESS");
    pidFile_ = root / "run" / "speech-dispatcher" / "pid" / "speech-dispatcher.pid";
  }
  ~PrivateDaemon() { Stop(); }

  // Ends the daemon this benchmark started, so that the next connection starts it again.
  void Stop() {
    std::ifstream file(pidFile_);
    pid_t pid = 0;
    if (!(file >> pid) || pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 500 && kill(pid, 0) == 0; ++i) usleep(10000);
    std::filesystem::remove(pidFile_);
  }

 private:
  std::filesystem::path pidFile_;
};

// Runs the events until the daemon took the text, for 10 s at most: false when it did not.
bool AwaitQueued(tovin::SpeechDispatcherEngine& engine) {
  QEventLoop loop;
  bool queued = false;
  QObject::connect(&engine, &tovin::SpeechDispatcherEngine::Queued, &loop, [&] {
    queued = true;
    loop.quit();
  });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  if (!queued) loop.exec();
  return queued;
}

void RunEventsFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// From "Read aloud" to the first sentence taken by the real speech-dispatcher (espeak-ng on a
// silent sink), each time with an engine just made, as after the reader's start, which connects
// to the service, starting it if need be, beside the book's opening. Beside it, the time the
// command itself holds the user interface ("command ms") and that the connecting at the start
// holds it ("connect ms", the daemon's start included when it does not run).
//   0: the daemon runs already, "Read aloud" a second after the start;
//   1: the daemon does not run, "Read aloud" a second after the start, which started it;
//   2: the daemon does not run, "Read aloud" at once: the sentence waits for the daemon's start;
//   3: the daemon runs, nothing connected at the start: the command connects.
void BM_FirstSentenceTakenByTheRealService(benchmark::State& state) {
  static PrivateDaemon daemon;
  tovin::bench::EnsureApplication();
  const int mode = static_cast<int>(state.range(0));
  const bool running = mode == 0 || mode == 3;
  double command = 0, connect = 0;
  for (auto _ : state) {
    if (!running) daemon.Stop();
    tovin::SpeechDispatcherEngine engine;
    Reading reading(false, &engine);
    if (mode != 3) {
      const auto connecting = std::chrono::steady_clock::now();
      engine.Connect();
      connect += tovin::bench::Seconds(connecting) * 1000;
    }
    if (mode < 2) RunEventsFor(1000);
    const auto start = std::chrono::steady_clock::now();
    reading.view->OnCommand(tovin::command::kReadAloud);
    command += tovin::bench::Seconds(start) * 1000;
    if (!AwaitQueued(engine)) {
      state.SkipWithError("speech-dispatcher took no sentence (is it installed?)");
      break;
    }
    state.SetIterationTime(tovin::bench::Seconds(start));
    reading.view->OnCommand(tovin::command::kReadAloud);
  }
  state.counters["command ms"] = benchmark::Counter(command, benchmark::Counter::kAvgIterations);
  state.counters["connect ms"] = benchmark::Counter(connect, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstSentenceTakenByTheRealService)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// From the Speech... dialog's question to the voices of the real speech-dispatcher (every voice
// espeak-ng has, some 13 000 lines with its variants), the daemon running; the time the answer
// holds the user interface as it is read is part of it.
void BM_VoicesListedByTheRealService(benchmark::State& state) {
  static PrivateDaemon daemon;
  tovin::bench::EnsureApplication();
  std::size_t voices = 0;
  for (auto _ : state) {
    tovin::SpeechDispatcherEngine engine;
    QEventLoop loop;
    std::optional<tovin::SpeechVoiceList> answer;
    engine.ListVoices([&](const tovin::SpeechVoiceList& list) {
      answer = list;
      loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (!answer) loop.exec();
    if (!answer || answer->voices.empty()) {
      state.SkipWithError("speech-dispatcher listed no voices (is it installed?)");
      break;
    }
    voices = answer->voices.size();
  }
  state.counters["voices"] = static_cast<double>(voices);
}
BENCHMARK(BM_VoicesListedByTheRealService)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
