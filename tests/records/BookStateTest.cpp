/*
 * Checks how a book's reading position, bookmarks and contents list are kept in memory and in the
 * settings store. Load fills a BookState from the record value and from a subkey holding the
 * position and bookmarks; edits and additions mark it changed; Save writes both parts, while
 * destroying a changed state writes the record alone. Headings live only in memory, sorted among
 * the bookmarks. The last tests make writes fail, close the store to writing and kill a writing
 * process, to show that failures are reported sparingly and a record is never left half written.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "records/BookRecord.h"
#include "records/BookState.h"

namespace tovin {
namespace {

// Gives the tests a scoped settings store and direct access to it. The escaped file name is used
// twice: as a value under the bookmarks key, which is the record, and as a subkey, which holds the
// position and bookmarks.
class BookStateTest : public ::testing::Test {
 protected:
  testing::ScopedSettings settings;
  SettingsStore& Store() { return Profile::Application().Store(); }
  std::u16string Subkey(std::u16string_view fileName) {
    return BookmarksKey() + u"\\" + EscapeName(fileName);
  }
  std::optional<std::u16string> RecordOf(std::u16string_view fileName) {
    return Store().ReadString(BookmarksKey(), EscapeName(fileName));
  }
};

TEST_F(BookStateTest, BookWithoutRecordGetsDefaultsAndItsRecordAtFirstSave) {
  // A default encoding other than -1 shows that the value comes from the setting.
  Profile::Application().WriteInt(u"Parameters", u"DefEncoding", 7);
  {
    BookState state = BookState::Load(u"/books/novel.txt");
    EXPECT_EQ(state.FileName(), u"novel.txt");
    EXPECT_EQ(state.Format(), -1);
    EXPECT_EQ(state.Encoding(), 7);
    EXPECT_EQ(state.Position(), (FilePos{0, 0, 0}));
    // A state without a record starts as changed, so the first save writes even though nobody
    // edited anything.
    EXPECT_TRUE(state.Changed());
    EXPECT_EQ(state.EntryCount(), 0);
    state.Save({0, 0, 0});
    EXPECT_FALSE(state.Changed());
  }
  // An empty text does not parse, so a record that was not written fails the next assertion
  // instead of dereferencing an empty optional.
  std::optional<BookRecord> record = BookRecord::Parse(RecordOf(u"novel.txt").value_or(u""));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->format, -1);
  EXPECT_EQ(record->encoding, 7);
  EXPECT_EQ(record->path, u"/books/novel.txt");
  // The value with the empty name holds the position, and without bookmarks it is the only value
  // in the subkey.
  EXPECT_EQ(Store().ReadString(Subkey(u"novel.txt"), u""), u"0,0,0");
  EXPECT_TRUE(Store().Values(Subkey(u"novel.txt")).size() == 1);
}

TEST_F(BookStateTest, SavedStateReadsBackWithAwkwardNamesAndTexts) {
  // The names cover the percent sign and comma, which have a meaning in the stored forms, a very
  // long name, and backslashes, at which the name is cut.
  const std::u16string names[] = {
      u"100% Книга, том 2.fb2",
      std::u16string(2000, u'ш') + u"%.txt",
      u"a.zip\\dir\\member.txt",
  };
  const std::u16string longText(20000, u'x');
  for (const std::u16string& name : names) {
    SCOPED_TRACE(std::string(name.begin(), name.begin() + 10));
    std::u16string path = u"/home/u/" + name;
    {
      BookState state = BookState::Load(path);
      state.SetFormat(4);
      state.SetEncoding(12);
      // This heading must be gone after loading, so the four entries expected below are the
      // bookmarks alone.
      state.AddHeading(1, 3, 1, 0, {3, 0, 0});
      // The bookmarks are added out of order and must come back sorted. The body counts before the
      // paragraph, so (1,0,0) and (5,2,0) stand before (9,1,1) and (9,2,1).
      state.AddBookmark(u"", {5, 2, 0});
      state.AddBookmark(u"line one\r\nline, two", {1, 0, 0});
      // The very long text is followed by another bookmark, so a reader that stops at the long one
      // would lose the last entry.
      state.AddBookmark(longText, {9, 1, 1});
      state.AddBookmark(u"after the long one", {9, 2, 1});
      state.Save({42, 7, 1});
    }
    BookState state = BookState::Load(path);
    EXPECT_EQ(state.Format(), 4);
    EXPECT_EQ(state.Encoding(), 12);
    EXPECT_EQ(state.Position(), (FilePos{42, 7, 1}));
    ASSERT_EQ(state.EntryCount(), 4);  // headings are not stored
    EXPECT_EQ(state.Entry(0).text, u"line one\r\nline, two");
    EXPECT_EQ(state.Entry(1).text, u"");
    EXPECT_EQ(state.Entry(1).pos, (FilePos{5, 2, 0}));
    EXPECT_EQ(state.Entry(2).text, longText);
    EXPECT_EQ(state.Entry(3).text, u"after the long one");
    EXPECT_EQ(state.BookmarkCount(), 4);
    EXPECT_EQ(state.Entry(3).level, -1);
  }
  // The member name was cut at its last backslash.
  EXPECT_TRUE(RecordOf(u"member.txt"));
  EXPECT_TRUE(Store().KeyExists(BookmarksKey() + u"\\100%0025 Книга, том 2.fb2"));
}

TEST_F(BookStateTest, TwoFoldersShareOneRecordSavedLastWins) {
  {
    BookState state = BookState::Load(u"/c/a/book.txt");
    state.AddBookmark(u"first", {1, 0, 0});
    state.Save({3, 0, 0});
  }
  {
    // Records are keyed by the file name without its folder, so this state finds the bookmark and
    // position saved for the other path.
    BookState state = BookState::Load(u"/d/b/book.txt");
    ASSERT_EQ(state.EntryCount(), 1);
    EXPECT_EQ(state.Position(), (FilePos{3, 0, 0}));
    // The position is the one already stored and no bookmark changed, yet the save still has to
    // put the new path into the record.
    state.Save({3, 0, 0});
  }
  EXPECT_EQ(BookRecord::Parse(*RecordOf(u"book.txt"))->path, u"/d/b/book.txt");
}

TEST_F(BookStateTest, LoadSkipsWhatDoesNotParse) {
  std::u16string subkey = Subkey(u"old.txt");
  // The first field is no number, so the whole record is dropped and format and encoding fall back
  // to -1 and the setting. The subkey is read all the same.
  Store().WriteString(BookmarksKey(), u"old.txt", u"two,1,0,0,/x/old.txt");
  Store().WriteString(subkey, u"", u"7,12");
  Store().WriteString(subkey, u"0", u"10,5,3 little pigs");
  // A text that does not parse is skipped and the walk goes on, so value "2" becomes entry 1.
  Store().WriteString(subkey, u"1", u"garbage");
  Store().WriteString(subkey, u"2", u"20,0,0,");
  Store().WriteDword(subkey, u"3", 5);  // not a string: the walk ends here
  Store().WriteString(subkey, u"4", u"30,0,0,never read");
  Profile::Application().WriteInt(u"Parameters", u"DefEncoding", 3);

  BookState state = BookState::Load(u"/x/old.txt");
  EXPECT_EQ(state.Format(), -1);
  EXPECT_EQ(state.Encoding(), 3);
  EXPECT_EQ(state.Position(), (FilePos{7, 12, 0}));
  ASSERT_EQ(state.EntryCount(), 2);
  EXPECT_EQ(state.Entry(0).pos, (FilePos{10, 5, 0}));
  EXPECT_EQ(state.Entry(0).text, u"3 little pigs");
  EXPECT_EQ(state.Entry(1).pos, (FilePos{20, 0, 0}));
  EXPECT_EQ(state.Entry(1).text, u"");
}

TEST_F(BookStateTest, SaveReplacesTheBookmarksAndWritesOnlyWhenChanged) {
  std::u16string subkey = Subkey(u"b.txt");
  {
    BookState state = BookState::Load(u"/b.txt");
    state.AddBookmark(u"one", {1, 0, 0});
    state.AddBookmark(u"two", {2, 0, 0});
    state.Save({0, 0, 0});
  }
  {
    BookState state = BookState::Load(u"/b.txt");
    state.MarkDeleted(0);
    // MarkDeleted only flags the entry. It leaves the list here, before the save.
    state.ApplyEdits(0);
    state.Save({0, 0, 0});
    // The planted text serves as a probe: it survives a save with nothing changed and disappears
    // only when the position moves to (0,1,0).
    Store().WriteString(subkey, u"", u"written behind its back");
    state.Save({0, 0, 0});  // unchanged: nothing is written
    EXPECT_EQ(Store().ReadString(subkey, u""), u"written behind its back");
    state.Save({0, 1, 0});
  }
  std::vector<StoredValue> values = Store().Values(subkey);
  // One position and one bookmark remain. The bookmark left over is numbered from 0 again, and its
  // old value "1" has to be gone, or the deleted entry's place would bring back a duplicate on the
  // next load.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].AsString(), u"0,1,0");
  EXPECT_EQ(values[1].name, u"0");
  EXPECT_EQ(values[1].AsString(), u"2,0,0,two");
}

TEST_F(BookStateTest, DestroyedChangedStateWritesItsRecordOnly) {
  { BookState state = BookState::Load(u"/f/failed.fb2"); }
  // Load found no record and left the state changed, so the destructor wrote one. Without a save
  // there is no position to keep, so no subkey appears.
  EXPECT_EQ(BookRecord::Parse(RecordOf(u"failed.fb2").value_or(u""))->path, u"/f/failed.fb2");
  EXPECT_FALSE(Store().KeyExists(Subkey(u"failed.fb2")));

  // A moved-from state writes nothing.
  BookState kept = BookState::Load(u"/f/kept.txt");
  {
    BookState moved = std::move(kept);
    moved.Save({1, 0, 0});
  }
  Store().DeleteValue(BookmarksKey(), u"kept.txt");
}

TEST_F(BookStateTest, NulIsNeverWritten) {
  // Each state gets a bookmark, is saved and is then destroyed as the pass ends, so neither Save
  // nor the destructor may write for these names.
  for (std::u16string_view path : {u"NUL", u"/home/u/NUL", u"/dev/null"}) {
    BookState state = BookState::Load(path);
    state.AddBookmark(u"x", {1, 0, 0});
    state.Save({2, 0, 0});
  }
  EXPECT_FALSE(Store().KeyExists(BookmarksKey()));
}

// Entries: 0 bookmark (1,0,0), 1 heading (2,0,0), 2 bookmark (3,0,0), 3 bookmark (4,0,0),
// 4 heading (5,0,0).
class BookStateFindTest : public BookStateTest {
 protected:
  void SetUp() override {
    state.AddBookmark(u"b0", {1, 0, 0});
    state.AddHeading(2, 2, 1, 0, {2, 0, 0});
    state.AddBookmark(u"b2", {3, 0, 0});
    state.AddBookmark(u"b3", {4, 0, 0});
    state.AddHeading(3, 5, 1, 0, {5, 0, 0});
  }
  // The base class holds the scoped settings and is constructed first, so this Load already reads
  // the scoped store. SetUp then adds the entries.
  BookState state = BookState::Load(u"/find/book.txt");
};

TEST_F(BookStateFindTest, EveryModeAnswersAsItsTableSays) {
  struct Case {
    FilePos pos;
    FindMode mode;
    int expected;
  };
  // Positions between entries show which way a mode looks, and equal positions show whether it
  // includes them. SectionBefore at (4,0,0) starts from bookmark 3 and steps back over bookmark 2
  // to heading 1. SectionAfter at (3,0,0) goes forward to heading 4, and past the last heading it
  // answers 5, the number of entries.
  const Case cases[] = {
      {{4, 0, 0}, FindMode::SectionBefore, 1},
      {{1, 0, 0}, FindMode::SectionBefore, 0},  // index 0 is answered without a look at it
      {{0, 5, 0}, FindMode::SectionBefore, 0},
      {{4, 5, 0}, FindMode::SectionBefore, 1},
      {{9, 0, 0}, FindMode::SectionBefore, 4},
      {{2, 0, 0}, FindMode::SectionAfter, 1},
      {{3, 0, 0}, FindMode::SectionAfter, 4},
      {{6, 0, 0}, FindMode::SectionAfter, 5},
      {{3, 5, 0}, FindMode::EntryBefore, 2},
      {{3, 0, 0}, FindMode::EntryBefore, 2},
      {{0, 0, 0}, FindMode::EntryBefore, 0},
      {{3, 5, 0}, FindMode::EntryAtOrAfter, 3},
      {{0, 0, 0}, FindMode::EntryAtOrAfter, 0},
      {{0, 0, 1}, FindMode::EntryAtOrAfter, 5},  // bodies order first
      {{3, 5, 0}, FindMode::InsertPoint, 3},
      {{2, 5, 0}, FindMode::BookmarkBefore, 0},
      {{2, 0, 0}, FindMode::BookmarkBefore, 0},
      {{5, 0, 0}, FindMode::BookmarkBefore, 3},
      {{0, 0, 0}, FindMode::BookmarkBefore, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pos.para << "," << c.pos.offset << "," << c.pos.body
                                      << " mode " << static_cast<int>(c.mode));
    EXPECT_EQ(state.Find(c.pos, c.mode), c.expected);
  }
  // Nothing is stored for the name NUL, so these two states start empty and leave no trace.
  BookState headingFirst = BookState::Load(u"NUL");
  headingFirst.AddHeading(0, 0, 1, 0, {0, 0, 0});
  // Unlike SectionBefore, this mode does look at index 0, finds a heading there and answers -1.
  EXPECT_EQ(headingFirst.Find({1, 0, 0}, FindMode::BookmarkBefore), -1);
  EXPECT_EQ(headingFirst.Find({0, 0, 0}, FindMode::BookmarkBefore), -1);
  BookState empty = BookState::Load(u"NUL");
  // In an empty list 0 is not a valid index, so the answer has to be checked against the number of
  // entries before it is used.
  EXPECT_EQ(empty.Find({1, 0, 0}, FindMode::SectionBefore), 0);
  EXPECT_EQ(empty.Find({1, 0, 0}, FindMode::SectionAfter), 0);
  EXPECT_EQ(empty.Find({1, 0, 0}, FindMode::BookmarkBefore), -1);
}

TEST_F(BookStateFindTest, BookmarksAtAnEqualPositionGoAfterHeadingsNewestFirst) {
  // Both calls return 5: a new bookmark goes behind the heading at index 4 but in front of the
  // bookmarks already at that position, so "older" moves on to 6.
  EXPECT_EQ(state.AddBookmark(u"older", {5, 0, 0}), 5);
  EXPECT_EQ(state.AddBookmark(u"newer", {5, 0, 0}), 5);
  // A heading's entry has no text of its own.
  EXPECT_EQ(state.Entry(4).text, u"");
  EXPECT_EQ(state.Entry(5).text, u"newer");
  EXPECT_EQ(state.Entry(6).text, u"older");
  // A heading goes in front of the bookmark at the same position, the reverse of the rule for
  // bookmarks.
  EXPECT_EQ(state.AddHeading(0, 1, 1, 0, {1, 0, 0}), 0);
}

TEST_F(BookStateFindTest, BookmarkRangesIncludeStartAndExcludeEnd) {
  FilePos start{2, 0, 0};
  // On success start is moved to the bookmark found, so the same variable carries the search
  // forward.
  ASSERT_TRUE(state.NextBookmarkIn(start, {4, 1, 0}));
  EXPECT_EQ(start, (FilePos{3, 0, 0}));
  // The start is part of the range, so without this step the next call would find the same
  // bookmark again.
  ++start.offset;
  ASSERT_TRUE(state.NextBookmarkIn(start, {4, 1, 0}));
  EXPECT_EQ(start, (FilePos{4, 0, 0}));
  ++start.offset;
  // Only the heading at (5,0,0) lies in this range, and headings do not count.
  EXPECT_FALSE(state.NextBookmarkIn(start, {9, 0, 0}));
  EXPECT_TRUE(state.HasBookmarkIn({1, 0, 0}, {1, 0, 1}));
  EXPECT_FALSE(state.HasBookmarkIn({1, 1, 0}, {3, 0, 0}));
  EXPECT_FALSE(state.HasBookmarkIn({3, 0, 0}, {3, 0, 0}));
}

TEST_F(BookStateFindTest, NormalizeShiftsLevelsAndRecounts) {
  // Only the three bookmarks count at first, because the headings have levels 2 and 3. Normalize
  // lowers both by 2, so the first heading reaches level 0 and the count becomes 4. Bookmarks keep
  // level -1.
  EXPECT_EQ(state.TopLevelCount(), 3);
  state.Normalize();
  EXPECT_EQ(state.Entry(1).level, 0);
  EXPECT_EQ(state.Entry(4).level, 1);
  EXPECT_EQ(state.TopLevelCount(), 4);
  EXPECT_EQ(state.BookmarkCount(), 3);
  EXPECT_EQ(state.Entry(0).level, -1);
}

TEST_F(BookStateFindTest, EditsWaitForApplyOrCancel) {
  state.SetPendingText(2, u"renamed");
  // Neither a new text nor a deletion mark takes hold on a heading, so the edits at index 1 have
  // no effect.
  state.SetPendingText(1, u"headings keep their titles");
  state.MarkDeleted(1);
  state.MarkDeleted(0);
  EXPECT_EQ(state.EntryText(2, nullptr), u"renamed");
  // An entry marked as deleted is still in the list and still shows its text until the edits are
  // applied.
  EXPECT_EQ(state.EntryText(0, nullptr), u"b0");
  state.CancelEdits();
  EXPECT_EQ(state.EntryText(2, nullptr), u"b2");
  for (const ContentsEntry& entry : state.Entries()) {
    // Masking out the bookmark bit leaves the marks of pending edits, of which none may remain
    // after cancelling.
    EXPECT_EQ(entry.flags & ~EntryBookmark, 0u);
    EXPECT_FALSE(entry.pendingText);
  }

  // Saving clears the changed flag that the additions in SetUp had set, so the next check shows
  // that applying no edits does not set it again.
  state.Save({0, 0, 0});
  EXPECT_EQ(state.ApplyEdits(3), 3);
  EXPECT_FALSE(state.Changed());
  state.SetPendingText(2, u"renamed");
  state.MarkDeleted(0);
  state.MarkDeleted(3);
  // The argument is an index to carry over. Entry 0 goes and lies before it, so 3 becomes 2; entry
  // 3 itself goes as well, and index 2 now holds the heading that followed it. The renamed
  // bookmark moves from 2 to 1.
  EXPECT_EQ(state.ApplyEdits(3), 2);
  EXPECT_TRUE(state.Changed());
  ASSERT_EQ(state.EntryCount(), 3);
  EXPECT_EQ(state.Entry(1).text, u"renamed");
  EXPECT_FALSE(state.Entry(1).pendingText);
  EXPECT_EQ(state.Entry(1).flags, EntryBookmark);
  EXPECT_EQ(state.BookmarkCount(), 1);
  EXPECT_EQ(state.TopLevelCount(), 1);
}

// Makes every write of a value fail or work again, as a disk that fills up and is cleared.
void SetWritesFail(const std::filesystem::path& file, bool fail) {
  // The triggers are created through a second connection but belong to the database file, so they
  // stop the writes of the store's own connection too. Calls have to alternate between true and
  // false, as a trigger cannot be created twice or dropped when it does not exist.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const char* sql = fail ? "CREATE TRIGGER full_insert BEFORE INSERT ON vals"
                           " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
                           "CREATE TRIGGER full_update BEFORE UPDATE ON vals"
                           " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
                         : "DROP TRIGGER full_insert; DROP TRIGGER full_update;";
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(BookStateTest, AFailedSaveIsReportedOnceUntilASaveWorksAgain) {
  const std::filesystem::path file = Store().File();
  testing::RecordingErrorSink errors;
  BookState state = BookState::Load(u"/b/full.txt");
  state.Save({1, 0, 0});
  ASSERT_TRUE(errors.messages.empty());

  SetWritesFail(file, true);
  state.Save({2, 0, 0});
  // After a failed save the state stays changed, so a later save tries again even at the same
  // position.
  EXPECT_TRUE(state.Changed());
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0],
            u"The reading position and bookmarks of 'full.txt' could not be saved in '" +
                FromUtf8(file.string()) + u"'. The reader will try again.");
  state.Save({3, 0, 0});
  // Another book fails here and adds no message either, so the rule of one report is shared
  // between states and not kept in each one.
  BookState::Load(u"/b/other.txt").Save({1, 0, 0});
  EXPECT_EQ(errors.messages.size(), 1u);

  SetWritesFail(file, false);
  // A save that works clears the failure, which is why the next failing one is reported again as
  // the second message.
  state.Save({4, 0, 0});
  EXPECT_FALSE(state.Changed());
  EXPECT_EQ(ReadStoredPosition(Store(), Subkey(u"full.txt")), (FilePos{4, 0, 0}));
  EXPECT_EQ(errors.messages.size(), 1u);

  SetWritesFail(file, true);
  state.Save({5, 0, 0});
  EXPECT_EQ(errors.messages.size(), 2u);
  // The state is still changed at this point, and dropping the triggers lets its destructor write
  // when the test ends.
  SetWritesFail(file, false);
}

TEST_F(BookStateTest, SavesToAStoreThatCannotBeWrittenAddNoMessage) {
  BookState::Load(u"/b/kept.txt").Save({1, 0, 0});
  // The new access mode is set first and the store reset after it, so that the next use opens the
  // store in that mode. The other way round at the end of the test makes it writable again.
  SettingsStore::ConfigureDefault(SettingsStore::Access::ReadOnly, 10000);
  SettingsStore::ResetDefault();
  testing::RecordingErrorSink errors;
  BookState state = BookState::Load(u"/b/kept.txt");
  state.Save({2, 0, 0});
  // The save has no effect and the state stays changed, but a store opened for reading only is no
  // failure to report.
  EXPECT_TRUE(state.Changed());
  EXPECT_TRUE(errors.messages.empty());
  // Giving up the change leaves the destructor nothing to write once the store is writable again.
  state.DiscardChanges();
  SettingsStore::ConfigureDefault(SettingsStore::Access::ReadWrite, 10000);
  SettingsStore::ResetDefault();
  EXPECT_EQ(BookState::Load(u"/b/kept.txt").Position(), (FilePos{1, 0, 0}));
}

// A writer killed at any moment of a save leaves one complete generation of the record.
TEST_F(BookStateTest, SaveKilledMidwayLeavesOldOrNewRecord) {
  constexpr int kBookmarks = 300;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The child saves in an endless loop and leaves only through _exit or the kill signal, so it
  // never runs the rest of the test or its teardown.
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    BookState state = BookState::Load(u"/crash/book.txt");
    for (int i = 0; i < kBookmarks; ++i) state.AddBookmark(u"gen 0", {i, 0, 0});
    // Each generation puts the same digit into every bookmark and into the position: generation 12
    // writes "gen 2" and paragraph 2. Texts and position from different saves would therefore
    // disagree.
    for (int generation = 0;; ++generation) {
      std::u16string text =
          u"gen " + std::u16string(1, static_cast<char16_t>(u'0' + generation % 10));
      for (int i = 0; i < kBookmarks; ++i) state.SetPendingText(i, text);
      // The new texts are only pending until this call, so without it every save would store "gen
      // 0" again.
      state.ApplyEdits(0);
      state.Save({generation % 10, 0, 0});
      // The number is sent after the save has returned, so whatever the parent reads stands for a
      // completed generation.
      if (write(fds[1], &generation, sizeof generation) != sizeof generation) _exit(1);
    }
  }
  // The parent gives up its writing end, or read would block forever if the child died early
  // instead of reporting the end of the pipe.
  close(fds[1]);
  int last = -1;
  // Waiting for generation 3 makes sure that complete records exist before the child is killed.
  while (last < 3 && read(fds[0], &last, sizeof last) == sizeof last) {
  }
  // A short further run lets the signal arrive at an arbitrary moment of a later save.
  usleep(3000);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(fds[0]);
  // The store is opened afresh, so the record is read from the file as the killed process left it.
  SettingsStore::ResetDefault();

  BookState state = BookState::Load(u"/crash/book.txt");
  ASSERT_EQ(state.EntryCount(), kBookmarks);
  // The stored paragraph tells which generation survived, and all 300 texts have to carry the same
  // digit. Which generation it is does not matter.
  std::u16string expected =
      u"gen " + std::u16string(1, static_cast<char16_t>(u'0' + state.Position().para));
  for (const ContentsEntry& entry : state.Entries()) ASSERT_EQ(entry.text, expected);
}

}  // namespace
}  // namespace tovin
