/*
 * Runs whole syncs of a book between machines that share one folder in memory, and checks what
 * reaches each machine's record. A run reads a record, exchanges journals with the folder and
 * writes the merged record back, all before Start returns. Marks and format are merged into the
 * record, but a position from elsewhere is only offered in the outcome. The last two tests use the
 * stored records instead, going through BookState.
 */
#include <gtest/gtest.h>

#include <map>

#include "fakes/MemoryRemoteFolder.h"
#include "fakes/TempDir.h"
#include "records/BookState.h"
#include "records/SyncRun.h"

namespace tovin {
namespace {

// Records in memory, by path.
class MemoryRecords : public SyncRecords {
 public:
  // Looks up with find, so that asking for an unknown path gives nullopt and does not leave an
  // empty record behind.
  std::optional<BookSnapshot> Read(const std::u16string& path) override {
    auto found = books.find(path);
    if (found == books.end()) return std::nullopt;
    return found->second;
  }
  // Takes everything from the merged snapshot but the position. That is saved first, because the
  // assignment of the whole snapshot overwrites it; a path not yet known gets an empty record and
  // keeps the default position.
  void Write(const std::u16string& path, const BookSnapshot& merged) override {
    FilePos keep = books[path].position;
    books[path] = merged;
    books[path].position = keep;
  }
  std::map<std::u16string, BookSnapshot> books;
};

// Journals in the folder are named by this digest and not by the path, which is how two machines
// with different paths meet on one book.
const std::string kDigest(32, 'a');

LocalMark Bookmark(std::u16string pos, std::u16string text) {
  return {u"bookmark", {std::move(pos), std::move(text)}};
}

// A machine: its records, its kept sync state, and runs against a folder.
struct Machine {
  Machine(std::u16string id, std::u16string path) : id(std::move(id)), path(std::move(path)) {}

  // Each call makes a new SyncRun, so what one run knows of the last comes only from the records,
  // the state folder and the shared folder. The callback writes to locals by reference and so has
  // to be called before this returns; the check on ended holds it to that.
  SyncOutcome Run(testing::MemoryRemoteFolder& folder) {
    SyncRun run(folder, records, SyncStateFolder(state.Path()), id, id + u"'s");
    SyncOutcome outcome;
    bool ended = false;
    run.Start({{path, kDigest}}, [&](const SyncOutcome& result) {
      outcome = result;
      ended = true;
    });
    EXPECT_TRUE(ended);
    return outcome;
  }
  // Creates an empty record on first use. A machine whose Record was never called has nothing for
  // Read to find.
  BookSnapshot& Record() { return records.books[path]; }

  std::u16string id;
  std::u16string path;
  MemoryRecords records;
  // Separate for each machine, so that even two with the same id do not share what they remember
  // of earlier runs.
  testing::TempDir state;
};

TEST(SyncRunTest, TwoMachinesExchangeTheirRecordsThroughTheFolder) {
  testing::MemoryRemoteFolder folder;
  Machine desk(u"desk", u"/books/a.fb2");
  Machine laptop(u"laptop", u"/home/l/other name.fb2");  // the same book elsewhere
  desk.Record() = {FilePos{12, 0, 0}, 4, -1, {Bookmark(u"3,0,0", u"desk's")}};
  laptop.Record() = {};

  SyncOutcome first = desk.Run(folder);
  EXPECT_EQ(first.error, u"");
  ASSERT_EQ(first.books.size(), 1u);
  // The position, the format and the bookmark make three; the encoding is -1, unset, and is not
  // sent.
  EXPECT_EQ(first.books[0].went, 3u);
  ASSERT_TRUE(folder.files.contains(kDigest + ".desk.journal"));

  laptop.Run(folder);
  EXPECT_EQ(laptop.Record().marks, desk.Record().marks);
  EXPECT_EQ(laptop.Record().format, 4);
  // The position is offered, not taken: the record keeps its own.
  EXPECT_EQ(laptop.Record().position, FilePos{});
  // The laptop has not moved since, so the desk's position is offered again on this run.
  SyncOutcome offer = laptop.Run(folder);
  ASSERT_EQ(offer.books.size(), 1u);
  EXPECT_EQ(offer.books[0].elsewhere, (FilePos{12, 0, 0}));
  EXPECT_EQ(offer.books[0].elsewhereName, u"desk's");

  laptop.Record().marks.push_back(Bookmark(u"9,0,0", u"laptop's"));
  laptop.Record().position = FilePos{40, 0, 0};
  laptop.Run(folder);
  SyncOutcome back = desk.Run(folder);
  ASSERT_EQ(back.books.size(), 1u);
  // The two are the laptop's new bookmark and its move to 40,0,0. The move counts as come although
  // the desk's record keeps its own position.
  EXPECT_EQ(back.books[0].came, 2u);
  EXPECT_EQ(desk.Record().marks.size(), 2u);

  // Nothing changed: one listing, no reading, no writing; the laptop's page is still offered.
  folder.requests.clear();
  SyncOutcome quiet = desk.Run(folder);
  EXPECT_EQ(folder.requests, std::vector<std::string>{"LIST"});
  ASSERT_EQ(quiet.books.size(), 1u);
  EXPECT_EQ(quiet.books[0].came + quiet.books[0].went, 0u);
  EXPECT_EQ(quiet.books[0].elsewhere, (FilePos{40, 0, 0}));
}

TEST(SyncRunTest, AFailedRequestStopsTheRunAndTheNextOneCatchesUp) {
  struct Case {
    const char* request;
    int status;
    std::u16string_view message;
  };
  const Case cases[] = {
      {"LIST", 0,
       u"The sync server cannot be reached (injected); the reader will try again later."},
      {"LIST", 401, u"The sync server refused the user name or password."},
      {"GET", 500, u"The sync server failed (500) on "},
      {"PUT", 507, u"The sync folder on the server is full; the reader will try again later."},
  };
  // Each case starts from a fresh folder in which only the desk's bookmark is stored, then makes
  // one kind of request fail during the laptop's run. A status of 0 stands for no answer at all.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request + std::to_string(c.status));
    testing::MemoryRemoteFolder folder;
    Machine desk(u"desk", u"/a.fb2");
    Machine laptop(u"laptop", u"/a.fb2");
    desk.Record().marks = {Bookmark(u"1,0,0", u"one")};
    desk.Run(folder);
    laptop.Record().marks = {Bookmark(u"2,0,0", u"two")};

    folder.fail[c.request] = c.status;
    SyncOutcome failed = laptop.Run(folder);
    // Only the start is compared, since some messages go on after the text in the table.
    EXPECT_EQ(failed.error.substr(0, c.message.size()), c.message);
    // Reading and merging come before writing. A failed PUT therefore finds the desk's bookmark
    // already in the laptop's record, giving 2, while a failed LIST or GET leaves the laptop with
    // its own 1.
    EXPECT_EQ(laptop.Record().marks.size(), std::string(c.request) == "PUT" ? 2u : 1u);

    // Nothing clears the failure here: it is used up by the request it hit, and this run goes
    // through.
    EXPECT_EQ(laptop.Run(folder).error, u"");
    desk.Run(folder);
    EXPECT_EQ(desk.Record().marks.size(), 2u);
    EXPECT_EQ(laptop.Record().marks.size(), 2u);
  }
}

TEST(SyncRunTest, AWriteThatAnotherWriterBeatIsReadInAndWrittenAgain) {
  testing::MemoryRemoteFolder folder;
  Machine first(u"same", u"/a.fb2");
  Machine second(u"same", u"/a.fb2");  // two machines set up with one id
  first.Record().marks = {Bookmark(u"1,0,0", u"first's")};
  first.Run(folder);
  second.Record().marks = {Bookmark(u"2,0,0", u"second's")};
  // The first writes again between the second's reading and writing.
  folder.beforePut = [&] {
    // Both machines write the same journal file, as its name is made of the digest and the id.
    // This run replaces the copy that the second machine has already read and is about to
    // overwrite.
    first.Record().marks.push_back(Bookmark(u"3,0,0", u"first's again"));
    first.Run(folder);
  };
  EXPECT_EQ(second.Run(folder).error, u"");
  first.Run(folder);
  // The three are "first's", "second's" and "first's again"; losing either side's write would
  // leave fewer.
  EXPECT_EQ(first.Record().marks.size(), 3u);
  EXPECT_EQ(second.Record().marks.size(), 3u);
}

TEST(SyncRunTest, AFileOnTheServerThatIsNoJournalIsLeftAlone) {
  testing::MemoryRemoteFolder folder;
  // Three kinds of stranger: a proper journal name with unreadable content, a name whose id part
  // would be "../x", and a file not named as a journal. Only the first earns a note, and none of
  // them stops the run.
  folder.files[kDigest + ".junk.journal"] = {std::string(1000, '\xFF'), "\"x\""};
  folder.files[kDigest + ".../x.journal"] = {"tovin-journal 1\tx\tx\n", "\"y\""};
  folder.files["notes.txt"] = {"hello", "\"z\""};
  Machine desk(u"desk", u"/a.fb2");
  desk.Record().marks = {Bookmark(u"1,0,0", u"one")};
  SyncOutcome outcome = desk.Run(folder);
  EXPECT_EQ(outcome.error, u"");
  ASSERT_EQ(outcome.notes.size(), 1u);
  EXPECT_NE(outcome.notes[0].find(u".junk.journal"), std::u16string::npos);
  EXPECT_EQ(desk.Record().marks.size(), 1u);
  EXPECT_EQ(folder.files["notes.txt"].body, "hello");
}

TEST(SyncRunTest, StoredRecordsTakeTheMergedBookmarksAndKeepTheirPosition) {
  testing::ScopedSettings settings;
  {
    BookState state = BookState::Load(u"/books/a.fb2");
    state.AddBookmark(u"mine", FilePos{1, 0, 0});
    state.Save(FilePos{7, 0, 0});
  }
  StoredSyncRecords records;
  std::optional<BookSnapshot> snapshot = records.Read(u"/books/a.fb2");
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->marks, (std::vector{Bookmark(u"1,0,0", u"mine")}));
  snapshot->marks.push_back(Bookmark(u"5,2,0", u"from the laptop"));
  // Sent in to be ignored: the stored position has to stay at 7,0,0, while the encoding set below
  // is taken over.
  snapshot->position = FilePos{90, 0, 0};
  snapshot->encoding = 3;
  records.Write(u"/books/a.fb2", *snapshot);

  BookState state = BookState::Load(u"/books/a.fb2");
  EXPECT_EQ(state.Position(), (FilePos{7, 0, 0}));
  EXPECT_EQ(state.Encoding(), 3);
  ASSERT_EQ(state.BookmarkCount(), 2);
  EXPECT_EQ(state.Entries()[1].text, u"from the laptop");
  state.DiscardChanges();
}

TEST(SyncRunTest, StoredRecordsTakeTheMergedHighlightsAsASet) {
  testing::ScopedSettings settings;
  const Highlight kept{{1, 0, 0}, {1, 9, 0}, HighlightColour::Pink, 5, u"a, note\nof two lines"};
  const Highlight gone{{2, 0, 0}, {2, 4, 0}, HighlightColour::Yellow, 6, {}};
  {
    BookState state = BookState::Load(u"/books/a.fb2");
    state.AddHighlight(kept);
    state.AddHighlight(gone);
    state.Save(FilePos{7, 0, 0});
  }
  StoredSyncRecords records;
  std::optional<BookSnapshot> snapshot = records.Read(u"/books/a.fb2");
  ASSERT_TRUE(snapshot);
  ASSERT_EQ(snapshot->marks.size(), 2u);
  // A highlight travels as a single field holding its formatted text, so the comma and the line
  // break in the note have to survive that form.
  EXPECT_EQ(snapshot->marks[0], (LocalMark{u"highlight", {kept.Format()}}));
  // The laptop removed one, recoloured none and added one.
  const Highlight came{{3, 1, 0}, {4, 2, 0}, HighlightColour::Underline, 7, u"laptop"};
  // Write takes the list as the full set: the yellow highlight is missing from it and so has to
  // disappear from the stored book.
  snapshot->marks = {snapshot->marks[0], {u"highlight", {came.Format()}}};
  records.Write(u"/books/a.fb2", *snapshot);

  BookState state = BookState::Load(u"/books/a.fb2");
  ASSERT_EQ(state.Highlights().Size(), 2u);
  EXPECT_EQ(state.Highlights()[0].note, kept.note);
  EXPECT_EQ(state.Highlights()[1].Key(), came.Key());
  EXPECT_EQ(state.Highlights()[1].colour, HighlightColour::Underline);
  // A snapshot of the stored result has to equal what was written, order included, or the next
  // sync could take the difference for a change made here.
  EXPECT_EQ(SnapshotOfState(state).marks, snapshot->marks);
  state.DiscardChanges();
}

}  // namespace
}  // namespace tovin
