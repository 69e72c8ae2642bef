/*
 * Times saving, searching, listing and loading of book records at sizes from a hundred to a
 * hundred thousand entries. Each benchmark builds its data before the timed loop, and those that
 * work on the stored records first switch to an empty folder of their own. The settings store is
 * one default shared by the process, so the order matters: the folder is switched before a book is
 * loaded, and a changed lock wait is set again at the end.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "records/BookRecord.h"
#include "records/BookState.h"
#include "records/BookStore.h"

namespace {

using tovin::BookState;
using tovin::FilePos;

// A settings store of its own, so the records of one benchmark never meet another's.
void FreshStore(const char* name) {
  const char* work = std::getenv("TOVIN_BENCH_WORK");
  std::filesystem::path dir =
      std::filesystem::path(work ? work : std::filesystem::temp_directory_path().c_str()) /
      "bookstate" / name;
  // Records left by an earlier run would change the amount of work measured.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The final 1 overwrites the value set by the benchmark before. The reset comes after it, so
  // that the next use of the default store goes by the new folder.
  setenv("TOVIN_CONFIG_DIR", dir.c_str(), 1);
  tovin::SettingsStore::ResetDefault();
}

void BM_SaveThousandBookmarks(benchmark::State& state) {
  FreshStore("save");
  BookState book = BookState::Load(u"/books/bench.fb2");
  for (int i = 0; i < 1000; ++i)
    book.AddBookmark(u"A bookmark text of a typical length, taken from the page", {i * 7, i, 0});
  int para = 0;
  // The paragraph rises with each pass, so no save repeats the position of the one before.
  for (auto _ : state) book.Save({++para, 0, 0});
}
BENCHMARK(BM_SaveThousandBookmarks)->Unit(benchmark::kMillisecond);

// A save while another program holds the store's write lock, with the reader's wait of 40 ms:
// the first save waits that long and is kept in memory, the ones after it do not wait at all.
// The figure to hold is the longest single save (max_ms), below 50 ms.
void BM_SaveWhileAnotherProgramHoldsTheLock(benchmark::State& state) {
  FreshStore("locked");
  tovin::SettingsStore::ConfigureDefault(tovin::SettingsStore::Access::ReadWrite, 40);
  BookState book = BookState::Load(u"/books/locked.fb2");
  for (int i = 0; i < 100; ++i) book.AddBookmark(u"A bookmark", {i * 7, i, 0});
  // This save runs before the lock is taken, so the bookmarks are not part of what the timed saves
  // meet for the first time.
  book.Save({0, 0, 0});
  sqlite3* locker = nullptr;
  sqlite3_open(tovin::SettingsStore::DefaultLocation().c_str(), &locker);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, and a second
  // connection holds it through the whole loop.
  sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  double longest = 0;
  int para = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    book.Save({++para, 0, 0});
    longest = std::max(
        longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  // The average would hide the wait: 40 ms spread over 50 passes adds only 0.8 ms to each.
  state.counters["max_ms"] = longest;
  // Read before the COMMIT below, while the lock still stands in the way of the writes.
  state.counters["pending"] =
      static_cast<double>(tovin::Profile::Application().Store().PendingWrites());
  sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(locker);
  // Later benchmarks share the default store, so the short wait must not carry over to them.
  tovin::SettingsStore::ConfigureDefault(tovin::SettingsStore::Access::ReadWrite, 10000);
  tovin::SettingsStore::ResetDefault();
}
BENCHMARK(BM_SaveWhileAnotherProgramHoldsTheLock)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_FindInTenThousandEntries(benchmark::State& state) {
  BookState book = BookState::Load(u"NUL");
  for (int i = 0; i < 10000; ++i) {
    // One entry in four is a heading: 2,500 headings among 7,500 bookmarks, ten paragraphs apart
    // from 0 to 99,990.
    if (i % 4 == 0)
      book.AddHeading(i % 3, i * 10, 1, 0, {i * 10, 0, 0});
    else
      book.AddBookmark(u"b", {i * 10, 0, 0});
  }
  book.Normalize();
  // The fixed seed gives each run the same probes, and they are drawn beforehand to keep the
  // generator out of the timing.
  std::mt19937 random(1);
  std::vector<FilePos> probes;
  for (int i = 0; i < 4096; ++i)
    probes.push_back({static_cast<int>(random() % 100000), static_cast<int>(random() % 2), 0});
  const auto mode = static_cast<tovin::FindMode>(state.range(0));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(book.Find(probes[next], mode));
    // 4096 is a power of two, so the mask wraps the index without a division: 4095 + 1 = 4096, and
    // 4096 & 4095 = 0.
    next = (next + 1) & 4095;
  }
}
// Runs once for each number from 0 to 5, which the benchmark casts to the find mode.
BENCHMARK(BM_FindInTenThousandEntries)->DenseRange(0, 5)->Unit(benchmark::kNanosecond);

void BM_RecentBooksOfThousandRecords(benchmark::State& state) {
  FreshStore("recent");
  tovin::SettingsStore& store = tovin::Profile::Application().Store();
  std::u16string key = tovin::BookmarksKey();
  store.Transaction([&] {
    for (int i = 0; i < 1000; ++i) {
      std::string name = "book" + std::to_string(i) + ".txt";
      std::u16string wide(name.begin(), name.end());
      // 7919 shares no factor with 1000, so the thousand stamps are all different but out of
      // order: books 0, 1 and 2 get the offsets 0, 919 and 838.
      std::uint64_t stamp = 133000000000000000ULL + static_cast<std::uint64_t>(i * 7919 % 1000);
      store.WriteString(key, wide, tovin::BookRecord{-1, -1, stamp, u"/books/" + wide}.Format());
    }
    return true;
  });
  for (auto _ : state) benchmark::DoNotOptimize(tovin::RecentBooks(8));
}
BENCHMARK(BM_RecentBooksOfThousandRecords)->Unit(benchmark::kMillisecond);

// A highlight added to a book that has 10 000, written to the store before the call returns.
// Goal: under 20 ms.
void BM_AddHighlightWrittenAtOnce(benchmark::State& state) {
  FreshStore("highlights");
  BookState book = BookState::Load(u"/books/marked.fb2");
  // Each highlight is written as it is added, so one transaction around them spares the setup ten
  // thousand separate ones.
  tovin::Profile::Application().Store().Transaction([&] {
    for (int i = 0; i < 10000; ++i)
      book.AddHighlight({{i, 0, 0}, {i, 40, 0}, tovin::HighlightColour::Yellow, 1, u"a note"});
    return true;
  });
  std::uint64_t created = 2;
  // Nothing is removed between passes, so the book grows by one highlight each time: 10,001, then
  // 10,002.
  for (auto _ : state)
    book.AddHighlight(
        {{5000, 10, 0}, {5001, 3, 0}, tovin::HighlightColour::Green, ++created, u"one more"});
  book.DiscardChanges();
}
BENCHMARK(BM_AddHighlightWrittenAtOnce)->Unit(benchmark::kMillisecond);

// Opening the record of a book with 100 000 highlights, each with a note.
void BM_LoadHundredThousandHighlights(benchmark::State& state) {
  FreshStore("many");
  {
    // The inner block ends this book's life before the timing starts, so the loop loads the record
    // into a new object each time.
    BookState book = BookState::Load(u"/books/many.fb2");
    tovin::Profile::Application().Store().Transaction([&] {
      for (int i = 0; i < 100000; ++i)
        book.AddHighlight({{i, 0, 0}, {i, 40, 0}, tovin::HighlightColour::Blue, 1, u"a note"});
      return true;
    });
    book.DiscardChanges();
  }
  for (auto _ : state) {
    // The book is made and destroyed inside the pass, so its destruction is timed along with the
    // load.
    BookState book = BookState::Load(u"/books/many.fb2");
    benchmark::DoNotOptimize(book.Highlights().Size());
    book.DiscardChanges();
  }
}
BENCHMARK(BM_LoadHundredThousandHighlights)->Unit(benchmark::kMillisecond);

}  // namespace
