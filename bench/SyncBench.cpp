#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "records/SyncJournal.h"
#include "records/SyncMerge.h"

namespace {

using tovin::SyncEntry;
using tovin::SyncJournal;

// One machine's journal of a book: `marks` highlights with notes, a third of them edited and a
// tenth removed, and a position every ten changes, as text read from the server.
std::string Journal(int machine, int marks) {
  std::u16string id = u"machine" + std::u16string(1, static_cast<char16_t>(u'0' + machine));
  SyncJournal journal(id, id);
  std::uint64_t clock = static_cast<std::uint64_t>(machine);
  for (int k = 0; k < marks; ++k) {
    std::string n = std::to_string(k);
    std::u16string mark = id + u"-" + std::u16string(n.begin(), n.end());
    std::u16string start = u"" + std::u16string(n.begin(), n.end()) + u",0,0";
    journal.Append({clock += 5,
                    SyncEntry::Kind::Add,
                    mark,
                    {u"highlight", start, start + u"9", u"yellow", u"a note of a few words"}});
    if (k % 3 == 0)
      journal.Append({clock += 5,
                      SyncEntry::Kind::Edit,
                      mark,
                      {start, start + u"9", u"green", u"a note edited later"}});
    if (k % 10 == 0) {
      journal.Append({clock += 5, SyncEntry::Kind::Remove, mark, {}});
      journal.Append({clock += 5, SyncEntry::Kind::Position, {}, {start}});
    }
  }
  return journal.Format();
}

// The figure to hold: five machines' journals of 10 000 highlights each, read and merged, in
// under 100 ms (limit_ms).
void BM_ReadAndMergeFiveJournalsOfTenThousandHighlights(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int machine = 0; machine < 5; ++machine) texts.push_back(Journal(machine, 10000));
  std::size_t marks = 0;
  for (auto _ : state) {
    std::vector<SyncJournal> journals;
    for (const std::string& text : texts) journals.push_back(*SyncJournal::Parse(text));
    marks = tovin::MergeJournals(journals).marks.size();
    benchmark::DoNotOptimize(marks);
  }
  state.counters["marks"] = static_cast<double>(marks);
  state.counters["limit_ms"] = 100;
}
BENCHMARK(BM_ReadAndMergeFiveJournalsOfTenThousandHighlights)->Unit(benchmark::kMillisecond);

}  // namespace
