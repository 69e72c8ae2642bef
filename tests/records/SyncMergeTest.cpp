#include <gtest/gtest.h>

#include <map>

#include "records/SyncBook.h"
#include "records/SyncMerge.h"

namespace tovin {
namespace {

using Kind = SyncEntry::Kind;

LocalMark Bookmark(std::u16string pos, std::u16string text) {
  return {u"bookmark", {std::move(pos), std::move(text)}};
}

// One machine: its sync of the book and its record.
struct Machine {
  explicit Machine(std::u16string id) : book(id, id + u" machine") {}

  SyncBook book;
  BookSnapshot record;
};

// The journals on the server, by machine id.
using Server = std::map<std::u16string, std::string>;

// One sync of a machine: read every journal, reconcile, write its own journal.
void Sync(Machine& machine, Server& server) {
  for (const auto& [id, text] : server) ASSERT_TRUE(machine.book.Take(text));
  machine.record = machine.book.Reconcile(machine.record);
  server[machine.book.Own().Machine()] = machine.book.Own().Format();
  machine.book.MarkSent();
}

TEST(SyncMergeTest, TheLatestChangeWinsByClockThenMachine) {
  SyncJournal a(u"a", u"A");
  SyncJournal b(u"b", u"B");
  a.Append({4, Kind::Position, {}, {u"40,0,0"}});
  b.Append({3, Kind::Position, {}, {u"90,0,0"}});
  a.Append({5, Kind::Format, {}, {u"2"}});
  b.Append({5, Kind::Format, {}, {u"4"}});  // same clock: the greater machine id wins
  b.Append({6, Kind::Position, {}, {u"not a position"}});

  SyncedBook book = MergeJournals(std::vector{a, b});
  ASSERT_TRUE(book.position && book.format);
  EXPECT_EQ(book.position->value, (FilePos{40, 0, 0}));
  EXPECT_EQ(book.position->stamp, (SyncStamp{4, u"a"}));
  EXPECT_EQ(book.format->value, 4);
  EXPECT_FALSE(book.encoding);
  EXPECT_EQ(book.clock, 6u);
  EXPECT_EQ(MergeJournals(std::vector{b, a}).position->value, book.position->value);
}

TEST(SyncMergeTest, RemovalsAreKeptForGoodAndEditsTakeTheLatest) {
  SyncJournal a(u"a", u"A");
  a.Append({1, Kind::Add, u"a-1", {u"highlight", u"1,0,0", u"1,9,0", u"yellow", u""}});
  a.Append({2, Kind::Add, u"a-2", {u"bookmark", u"5,0,0", u"five"}});
  SyncJournal oldCopy = a;
  a.Append({3, Kind::Remove, u"a-2", {}});
  SyncJournal b(u"b", u"B");
  b.Append({4, Kind::Edit, u"a-1", {u"1,0,0", u"1,9,0", u"green", u"note"}});
  b.Append({2, Kind::Edit, u"a-1", {u"1,0,0", u"1,9,0", u"pink", u""}});  // older
  b.Append({5, Kind::Edit, u"zz", {u"an edit of a mark never added"}});

  SyncedBook book = MergeJournals(std::vector{oldCopy, b, a});
  ASSERT_EQ(book.marks.size(), 1u);
  EXPECT_EQ(book.marks[0].id, u"a-1");
  EXPECT_EQ(book.marks[0].kind, u"highlight");
  EXPECT_EQ(book.marks[0].fields[2], u"green");
  EXPECT_EQ(book.marks[0].changed, (SyncStamp{4, u"b"}));
  EXPECT_TRUE(book.FindMark(u"a-1"));
  EXPECT_FALSE(book.FindMark(u"a-2"));
}

TEST(SyncMergeTest, LocalChangesSayOnlyWhatChangedSinceTheLastSync) {
  SyncJournal a(u"a", u"A");
  a.Append({7, Kind::Position, {}, {u"30,2,0"}});
  a.Append({8, Kind::Add, u"a-8", {u"bookmark", u"3,0,0", u"three"}});
  a.Append({9, Kind::Add, u"a-9", {u"bookmark", u"4,0,0", u"four"}});
  SyncedBook fresh = MergeJournals(std::vector{a});

  // A machine that opened the book and read nothing, holding one of the bookmarks itself.
  BookSnapshot record{FilePos{}, -1, -1, {Bookmark(u"4,0,0", u"four")}};
  EXPECT_TRUE(LocalChanges(SyncedBook{}, std::nullopt, record, fresh, u"b").empty());

  // After a sync that took the bookmarks in: one removed, one added, the page turned.
  record = BookSnapshot{
      FilePos{31, 0, 0}, 4, -1, {Bookmark(u"4,0,0", u"four"), Bookmark(u"6,0,0", u"six")}};
  std::vector<SyncEntry> changes = LocalChanges(fresh, FilePos{30, 2, 0}, record, fresh, u"b");
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0], (SyncEntry{10, Kind::Position, {}, {u"31,0,0"}}));
  EXPECT_EQ(changes[1], (SyncEntry{11, Kind::Format, {}, {u"4"}}));
  EXPECT_EQ(changes[2].kind, Kind::Add);
  EXPECT_EQ(changes[2].clock, 12u);
  EXPECT_EQ(changes[2].mark.substr(0, 5), u"b-12-");
  EXPECT_EQ(changes[2].fields, (std::vector<std::u16string>{u"bookmark", u"6,0,0", u"six"}));
  EXPECT_EQ(changes[3], (SyncEntry{13, Kind::Remove, u"a-8", {}}));
}

TEST(SyncMergeTest, TwoMachinesConvergeAndKeepBothOfWhatTheyAddedAtOnce) {
  Server server;
  Machine desk(u"desk");
  Machine laptop(u"laptop");
  desk.record = {FilePos{10, 0, 0}, -1, -1, {Bookmark(u"2,0,0", u"two")}};
  Sync(desk, server);
  Sync(laptop, server);
  EXPECT_EQ(laptop.record.position, (FilePos{10, 0, 0}));
  EXPECT_EQ(laptop.record.marks, desk.record.marks);

  std::string laptopBefore = server.at(u"laptop");
  // Both add a bookmark offline; the laptop also removes the shared one and reads on.
  desk.record.marks.push_back(Bookmark(u"7,0,0", u"desk's"));
  laptop.record.marks = {Bookmark(u"8,0,0", u"laptop's")};
  laptop.record.position = FilePos{50, 0, 0};
  Sync(desk, server);
  Sync(laptop, server);
  Sync(desk, server);

  std::vector<LocalMark> expected = {Bookmark(u"7,0,0", u"desk's"),
                                     Bookmark(u"8,0,0", u"laptop's")};
  auto sorted = [](std::vector<LocalMark> marks) {
    std::sort(marks.begin(), marks.end(),
              [](const LocalMark& x, const LocalMark& y) { return x.fields < y.fields; });
    return marks;
  };
  EXPECT_EQ(sorted(desk.record.marks), expected);
  EXPECT_EQ(sorted(laptop.record.marks), expected);
  EXPECT_EQ(desk.record.position, (FilePos{50, 0, 0}));

  // An old copy of the laptop's journal, from before it removed the bookmark, written back (a
  // restored backup) does not bring the bookmark back.
  server[u"laptop"] = laptopBefore;
  Sync(desk, server);
  EXPECT_EQ(sorted(desk.record.marks), expected);
}

TEST(SyncMergeTest, TwoMachinesUnderOneIdLoseNothing) {
  Server server;
  Machine first(u"same");
  Machine second(u"same");
  first.record.marks = {Bookmark(u"1,0,0", u"first's")};
  second.record.marks = {Bookmark(u"2,0,0", u"second's")};
  Sync(first, server);
  Sync(second, server);
  Sync(first, server);
  EXPECT_EQ(first.record.marks.size(), 2u);
  EXPECT_EQ(second.record.marks.size(), 2u);
}

TEST(SyncMergeTest, TheKeptStateRemembersWhatTheRecordWasBroughtTo) {
  Server server;
  Machine desk(u"desk");
  Machine laptop(u"laptop");
  desk.record.marks = {Bookmark(u"1,0,0", u"one")};
  Sync(desk, server);
  Sync(laptop, server);
  desk.record.marks.push_back(Bookmark(u"2,0,0", u"two"));
  Sync(desk, server);

  // The laptop reads the desk's new journal but stops before taking it into its record.
  ASSERT_TRUE(laptop.book.Take(server.at(u"desk")));
  std::string kept = laptop.book.Save();
  SyncBook restarted(u"laptop", u"laptop machine");
  ASSERT_TRUE(restarted.Restore(kept));
  EXPECT_FALSE(restarted.Unsent());
  EXPECT_EQ(restarted.Save(), kept);
  EXPECT_FALSE(restarted.Restore("tovin-sync-state 1\n5 999\nshort"));
  EXPECT_FALSE(restarted.Restore("something else"));

  // The new bookmark is the desk's, not one the laptop removed; the laptop's removal of the
  // first still counts.
  laptop.book = std::move(restarted);
  laptop.record.marks.clear();
  Sync(laptop, server);
  EXPECT_EQ(laptop.record.marks, (std::vector{Bookmark(u"2,0,0", u"two")}));
  Sync(desk, server);
  EXPECT_EQ(desk.record.marks, laptop.record.marks);
}

TEST(SyncMergeTest, AnotherMachineThatReadFurtherIsOfferedNotJumpedTo) {
  Server server;
  Machine desk(u"desk");
  Machine laptop(u"laptop");
  desk.record.position = FilePos{5, 0, 0};
  Sync(desk, server);
  Sync(laptop, server);
  EXPECT_FALSE(desk.book.LatestElsewhere());
  laptop.record.position = FilePos{80, 3, 0};
  Sync(laptop, server);
  for (const auto& [id, text] : server) desk.book.Take(text);
  std::optional<SyncLatest<FilePos>> latest = desk.book.LatestElsewhere();
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->value, (FilePos{80, 3, 0}));
  EXPECT_EQ(desk.book.MachineName(latest->stamp.machine), u"laptop machine");

  // The desk leaves its record where it was (the offer is declined later or never seen): its
  // next syncs do not pull the laptop back, until the desk itself reads on.
  desk.book.Reconcile(desk.record);
  server[u"desk"] = desk.book.Own().Format();
  Sync(laptop, server);
  EXPECT_EQ(laptop.record.position, (FilePos{80, 3, 0}));
  desk.record.position = FilePos{6, 0, 0};
  Sync(desk, server);
  Sync(laptop, server);
  EXPECT_EQ(laptop.record.position, (FilePos{6, 0, 0}));
}

}  // namespace
}  // namespace tovin
