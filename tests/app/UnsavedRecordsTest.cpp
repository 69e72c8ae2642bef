/*
 * Checks UnsavedMessage and SaveBeforeExit while writes cannot reach the settings file. SetUp
 * opens a second SQLite connection that holds the write lock, then saves a bookmark and a setting,
 * which stay pending in the store. SaveBeforeExit asks through one callback and gets an export
 * file through the other; it returns true once the writes have gone through and false when the
 * person quits.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

#include "app/UnsavedRecords.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "records/BookState.h"

namespace tovin {
namespace {

// The user's store with a book's record and a setting written while another program holds the
// store's lock, so that both wait in memory.
class UnsavedRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written before the lock is taken, so the 2 written below is a real change left waiting.
    Profile::Application().WriteInt(u"Parameters", u"Columns", 1);
    ASSERT_EQ(sqlite3_open(Store().File().c_str(), &locker), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write; other
    // connections cannot write until the COMMIT.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Store().SetWriteWait(10);
    BookState state = BookState::Load(u"/books/100% clock.txt");
    state.AddBookmark(u"the hour", {4, 0, 0});
    state.Save({4, 0, 0});
    Profile::Application().WriteInt(u"Parameters", u"Columns", 2);
    ASSERT_GT(Store().PendingWrites(), 0u);
  }
  void TearDown() override { Unlock(); }
  void Unlock() {
    // Called by a test and again from TearDown; the null pointer makes the second call do nothing.
    if (!locker) return;
    sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    locker = nullptr;
  }
  static SettingsStore& Store() { return Profile::Application().Store(); }

  testing::ScopedSettings settings;
  testing::RecordingErrorSink errors;
  sqlite3* locker = nullptr;
};

TEST_F(UnsavedRecordsTest, TheMessageNamesTheBooksAndTheSettingsThatWait) {
  EXPECT_EQ(UnsavedMessage(Store()),
            u"These changes could not be saved in '" + FromUtf8(Store().File().string()) +
                u"' and are lost if the reader ends now: the reading position and bookmarks of "
                u"'100% clock.txt', and changed settings.");
}

TEST_F(UnsavedRecordsTest, TryingAgainOnceTheLockIsGoneLosesNothing) {
  std::vector<UnsavedChoice> answers = {UnsavedChoice::TryAgain, UnsavedChoice::TryAgain};
  int asked = 0;
  const bool saved = SaveBeforeExit(
      [&](const std::u16string&) {
        // The first retry meets the lock and leads to a second question; the lock is gone before
        // that one is answered.
        if (++asked == 2) Unlock();
        return answers[static_cast<std::size_t>(asked - 1)];
      },
      [] { return std::optional<std::filesystem::path>(); });
  EXPECT_TRUE(saved);
  EXPECT_EQ(asked, 2);
  // A second store on the same file sees what was written to it, not what the first one holds in
  // memory.
  SettingsStore reopened(Store().File());
  EXPECT_EQ(reopened.ReadDword(Profile::Application().SectionKey(u"Parameters"), u"Columns"), 2u);
  SettingsStore::ResetDefault();
  EXPECT_EQ(BookState::Load(u"/books/100% clock.txt").BookmarkCount(), 1);
}

TEST_F(UnsavedRecordsTest, ExportingKeepsThePendingBookmarksInTheChosenFile) {
  const std::filesystem::path file = settings.Dir().File("rescued.txt");
  std::vector<UnsavedChoice> answers = {UnsavedChoice::Export, UnsavedChoice::Quit};
  std::size_t asked = 0;
  // An export does not end the questions: the second answer, Quit, does, and the result is false.
  EXPECT_FALSE(SaveBeforeExit([&](const std::u16string&) { return answers[asked++]; },
                              [&] { return std::optional<std::filesystem::path>(file); }));
  EXPECT_EQ(asked, 2u);
  const std::string text = testing::FileBytes(file);
  // The percent sign in the name is written as % and its four-digit hex code, so 100% becomes
  // 100%0025.
  EXPECT_NE(text.find("-4,0,0,100%0025 clock.txt\r\n 4,0,0,the hour\r\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace tovin
