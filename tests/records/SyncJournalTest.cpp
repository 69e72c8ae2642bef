/*
 * Checks the text that carries a machine's changes: a header line with the format number, the
 * machine's id and its name, then one change a line with tabs between its parts. Journals are
 * built with Append and Format or from hand-written text, and Parse reads them back. A bad header
 * refuses the whole journal, while a bad change line costs only itself and is counted.
 */
#include <gtest/gtest.h>

#include "records/SyncJournal.h"

namespace tovin {
namespace {

using Kind = SyncEntry::Kind;

TEST(SyncJournalTest, EveryFieldReadsBackAsWritten) {
  SyncJournal journal(u"laptop-1", u"Anna's\tlaptop");
  journal.Append({1, Kind::Position, {}, {u"12,40,0"}});
  journal.Append({2, Kind::Format, {}, {u"-1"}});
  // The last field holds a percent sign, a tab and a line end, which would break the line or pass
  // for an escape if written as they are.
  journal.Append({3, Kind::Add, u"laptop-1-3", {u"bookmark", u"3,0,0", u"50%\tа\r\nб\\c/"}});
  journal.Append({4, Kind::Edit, u"laptop-1-3", {u"3,0,0", u""}});
  journal.Append({5, Kind::Remove, u"desk-9", {}});
  std::string text = journal.Format();
  EXPECT_EQ(text.substr(0, text.find('\n')), "tovin-journal 1\tlaptop-1\tAnna's%0009laptop");

  std::optional<SyncJournal> read = SyncJournal::Parse(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Machine(), u"laptop-1");
  EXPECT_EQ(read->Name(), u"Anna's\tlaptop");
  EXPECT_EQ(read->Entries(), journal.Entries());
  EXPECT_EQ(read->SkippedLines(), 0);
  EXPECT_EQ(read->MaxClock(), 5u);
}

TEST(SyncJournalTest, WhatIsNotAJournalIsRefusedAndBadLinesAreSkipped) {
  const char* notJournals[] = {
      "",
      "garbage\n",
      "tovin-journal 2\tm\tn\n",
      "tovin-journal 1\tm\n",
      "tovin-journal 1\t../../etc\tn\n",  // the id names a file on the server
      "tovin-journal 1\t\tn\n",
  };
  for (const char* text : notJournals) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(SyncJournal::Parse(text));
  }

  const char* badLines[] = {
      "x\tposition\t1,2,0",
      "-1\tposition\t1,2,0",
      "99999999999999999999\tposition\t1,2,0",  // past 64 bits
      "18014398509481985\tposition\t1,2,0",     // beyond any real count of changes
      "7\tjump\t1,2,0",
      "7\tposition",
      "7\tformat\tfour",
      "7\tformat\t\xD9\xA1",  // an Arabic-Indic digit one
      "7\tadd\tid",
      "7\tadd\t\tbookmark\t1,0,0",
      "7\tremove\tid\textra",
      "7",
  };
  std::string text = "tovin-journal 1\tm\tn\r\n";
  for (const char* line : badLines) text += std::string(line) + "\n";
  // The blank line at the end is not counted as skipped, so the total is exactly the 12 bad lines,
  // and the good line after them is still read.
  text += "8\tencoding\t3\r\n\n";
  std::optional<SyncJournal> journal = SyncJournal::Parse(text);
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->SkippedLines(), static_cast<int>(std::size(badLines)));
  ASSERT_EQ(journal->Entries().size(), 1u);
  EXPECT_EQ(journal->Entries()[0], (SyncEntry{8, Kind::Encoding, {}, {u"3"}}));
}

TEST(SyncJournalTest, AbsorbingAnotherCopyKeepsTheChangesOfBoth) {
  SyncJournal mine(u"m", u"one");
  mine.Append({1, Kind::Position, {}, {u"1,0,0"}});
  mine.Append({2, Kind::Add, u"m-2", {u"bookmark", u"1,0,0", u"a"}});
  SyncJournal theirs(u"m", u"two");  // another machine under the same id
  theirs.Append({1, Kind::Position, {}, {u"1,0,0"}});
  theirs.Append({2, Kind::Add, u"m-2", {u"bookmark", u"9,0,0", u"b"}});

  mine.Absorb(theirs);
  mine.Absorb(theirs);
  // Equal entries are kept once. The position is in both copies, but the adds differ in their
  // fields though clock and mark id agree, so 2 + 1 = 3, and the second Absorb adds nothing.
  ASSERT_EQ(mine.Entries().size(), 3u);
  EXPECT_EQ(mine.Entries()[2], theirs.Entries()[1]);
}

}  // namespace
}  // namespace tovin
