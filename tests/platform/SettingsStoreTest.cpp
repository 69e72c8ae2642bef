/*
 * Exercises SettingsStore, a registry-like tree of keys and typed values kept in one SQLite file,
 * through real files in temporary folders. The early tests cover values, enumeration, deletion and
 * transactions. The later ones put the file in trouble (damaged, read-only, locked, foreign, out
 * of space, its writer killed) and check what is read, what is kept waiting, what is reported and
 * whether the file is moved. Raw SQLite connections play the other programs, and forked children
 * supply the conditions that must not touch the test process, such as dropped privileges, resource
 * limits and sudden death.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

using testing::RecordingErrorSink;
using testing::TempDir;

// Four levels deep, and no test creates it before writing to it, so a write has to make the
// missing keys on its way.
constexpr std::u16string_view kParams = u"Software\\Tovin\\tovin-reader\\Parameters";

class SettingsStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Must stay below dir, since members are initialised in the order they are declared and this one
  // calls dir.File.
  std::filesystem::path file = dir.File("registry.sqlite3");
};

TEST_F(SettingsStoreTest, ValuesReadBackOnlyAsTheirOwnType) {
  SettingsStore store(file);
  ASSERT_TRUE(store.WriteDword(kParams, u"FontSize", 14));
  ASSERT_TRUE(store.WriteString(kParams, u"FontFace", u"Тахома"));
  const std::uint8_t bytes[] = {0, 1, 255};
  ASSERT_TRUE(store.WriteBinary(kParams, u"WindowPos", bytes));
  // The empty name is a valid one: it stands beside the named values of the key and does not clash
  // with them.
  ASSERT_TRUE(store.WriteString(kParams, u"", u"default value"));

  EXPECT_EQ(store.ReadDword(kParams, u"FontSize"), 14u);
  EXPECT_EQ(store.ReadString(kParams, u"FontFace"), u"Тахома");
  EXPECT_EQ(store.ReadBinary(kParams, u"WindowPos"), std::vector<std::uint8_t>({0, 1, 255}));
  EXPECT_EQ(store.ReadString(kParams, u""), u"default value");
  // A value of another type reads as missing, so the caller's default applies.
  EXPECT_FALSE(store.ReadString(kParams, u"FontSize"));
  EXPECT_FALSE(store.ReadDword(kParams, u"FontFace"));
  EXPECT_FALSE(store.ReadDword(kParams, u"WindowPos"));
  EXPECT_FALSE(store.ReadDword(kParams, u"Missing"));
  // A missing key reads just like a missing value, with no result and no need to check the key
  // first.
  EXPECT_FALSE(store.ReadDword(u"Software\\Nowhere", u"FontSize"));
  // Names compare without regard to case, as the registry's do.
  EXPECT_EQ(store.ReadDword(u"software\\TOVIN\\tovin-reader\\parameters", u"fontsize"), 14u);
}

// An empty value must come back as a present result holding nothing, distinct from the absent
// result that a missing value gives.
TEST_F(SettingsStoreTest, EmptyStringsAndBlobsAreValues) {
  SettingsStore store(file);
  ASSERT_TRUE(store.WriteString(kParams, u"OpenPath", u""));
  ASSERT_TRUE(store.WriteBinary(kParams, u"Empty", {}));
  EXPECT_EQ(store.ReadString(kParams, u"OpenPath"), u"");
  EXPECT_EQ(store.ReadBinary(kParams, u"Empty"), std::vector<std::uint8_t>{});
}

TEST_F(SettingsStoreTest, EnumerationFollowsCreationOrderAndRewritingKeepsThePlace) {
  SettingsStore store(file);
  store.WriteDword(u"A", u"zeta", 1);
  store.WriteDword(u"A", u"alpha", 2);
  store.WriteDword(u"A", u"mid", 3);
  // Rewriting zeta changes its type but not its place: it stays at index 0, before alpha and mid,
  // where sorting by name would put alpha first.
  store.WriteString(u"A", u"zeta", u"now a string");
  store.CreateKey(u"A\\Second");
  store.CreateKey(u"A\\First");

  std::vector<std::u16string> names;
  // Indexes run from 0 without gaps, and the first one past the end gives no value, which ends the
  // loop.
  for (std::size_t i = 0; auto value = store.EnumValue(u"A", i); ++i) names.push_back(value->name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"zeta", u"alpha", u"mid"}));
  EXPECT_EQ(store.EnumValue(u"A", 0)->type, ValueType::String);
  EXPECT_EQ(store.EnumKey(u"A", 0), u"Second");
  EXPECT_EQ(store.EnumKey(u"A", 1), u"First");
  EXPECT_FALSE(store.EnumKey(u"A", 2));
  EXPECT_EQ(store.Subkeys(u"A"), (std::vector<std::u16string>{u"Second", u"First"}));
  EXPECT_EQ(store.Values(u"A").size(), 3u);
}

TEST_F(SettingsStoreTest, DeletingAKeyRemovesEverythingBelowIt) {
  SettingsStore store(file);
  store.WriteDword(u"Root\\Bookmarks\\book.fb2", u"0", 1);
  store.WriteDword(u"Root\\Bookmarks\\book.fb2\\Deep\\Deeper", u"x", 2);
  // A value may share its name with a subkey of the same key. Deleting the value must leave the
  // subkey book.fb2 to the DeleteKey that follows.
  store.WriteDword(u"Root\\Bookmarks", u"book.fb2", 3);
  store.WriteDword(u"Root\\Other", u"kept", 4);

  EXPECT_TRUE(store.DeleteValue(u"Root\\Bookmarks", u"book.fb2"));
  // The second deletion finds nothing and says so, so the result tells whether a value was there.
  EXPECT_FALSE(store.DeleteValue(u"Root\\Bookmarks", u"book.fb2"));
  EXPECT_TRUE(store.DeleteKey(u"Root\\Bookmarks"));
  EXPECT_FALSE(store.KeyExists(u"Root\\Bookmarks"));
  EXPECT_FALSE(store.KeyExists(u"Root\\Bookmarks\\book.fb2\\Deep"));
  EXPECT_FALSE(store.ReadDword(u"Root\\Bookmarks\\book.fb2\\Deep\\Deeper", u"x"));
  EXPECT_EQ(store.ReadDword(u"Root\\Other", u"kept"), 4u);
  // Re-creating the key starts it empty.
  store.CreateKey(u"Root\\Bookmarks\\book.fb2");
  EXPECT_TRUE(store.Values(u"Root\\Bookmarks\\book.fb2").empty());
}

TEST_F(SettingsStoreTest, ATransactionLandsWhole) {
  SettingsStore store(file);
  store.WriteDword(u"K", u"old", 1);
  // A body that answers false undoes all it did. The key is deleted before the new write, so
  // reading old as 1 afterwards shows that the deletion was rolled back too, not just the write.
  EXPECT_FALSE(store.Transaction([&] {
    store.DeleteKey(u"K");
    store.WriteDword(u"K", u"new", 2);
    return false;
  }));
  EXPECT_EQ(store.ReadDword(u"K", u"old"), 1u);
  EXPECT_FALSE(store.ReadDword(u"K", u"new"));
  EXPECT_TRUE(store.Transaction([&] {
    store.DeleteKey(u"K");
    // The result of the last write becomes the answer of the body, so a failed write would undo
    // the deletion before it.
    return store.WriteDword(u"K", u"new", 2);
  }));
  EXPECT_FALSE(store.ReadDword(u"K", u"old"));
  EXPECT_EQ(store.ReadDword(u"K", u"new"), 2u);
}

TEST_F(SettingsStoreTest, FileIsPrivateAndValuesSurviveReopening) {
  {
    // The inner scope closes this store, so the value read further down comes from the file and
    // not from this object.
    SettingsStore store(file);
    store.WriteDword(kParams, u"Columns", 2);
  }
  // The word struct is needed because the function stat has the same name and would hide the type.
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // The mask drops the file-type bits and keeps the permissions: 0600 lets only the owner read and
  // write.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  SettingsStore store(file);
  EXPECT_EQ(store.ReadDword(kParams, u"Columns"), 2u);
}

TEST_F(SettingsStoreTest, CorruptFileIsMovedAsideByTheFirstWriteReportedOnceAndReplaced) {
  {
    std::ofstream garbage(file, std::ios::binary);
    for (int i = 0; i < 2000; ++i) garbage << "this is not a database ";
  }
  // The sink is not passed to the store, so it has to exist before the store does anything it
  // might report.
  RecordingErrorSink errors;
  SettingsStore store(file);
  // Reading leaves the file where it is.
  EXPECT_FALSE(store.ReadDword(kParams, u"FontSize"));
  // A read reports nothing to the sink; the reason it found no value is available from ReadProblem
  // instead.
  EXPECT_NE(store.ReadProblem().find(u"damaged"), std::u16string::npos);
  EXPECT_TRUE(errors.messages.empty());
  EXPECT_TRUE(std::filesystem::exists(file));
  // The write is what moves the damaged file and starts a new one, and it still succeeds, with the
  // move reported as one message.
  EXPECT_TRUE(store.WriteDword(kParams, u"FontSize", 9));
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find(u"moved to"), std::u16string::npos);
  EXPECT_EQ(store.ReadDword(kParams, u"FontSize"), 9u);
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    aside += entry.path().filename().string().starts_with("registry.sqlite3.broken-");
  EXPECT_EQ(aside, 1);
  // Reading from the replacement adds no second report.
  EXPECT_EQ(errors.messages.size(), 1u);
}

// A store of this reader with nothing in it; opening alone makes no file.
void MakeEmptyStore(const std::filesystem::path& file) {
  SettingsStore store(file);
  // Writing a key forces the file and its tables into being, and deleting it again leaves the
  // tables without rows.
  store.CreateKey(u"made");
  store.DeleteKey(u"made");
}

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no set order, so the names are sorted to let two listings be compared
  // directly.
  std::sort(names.begin(), names.end());
  return names;
}

// The files that a store moved aside.
std::vector<std::string> MovedAside(const std::filesystem::path& dir) {
  std::vector<std::string> names = FilesIn(dir);
  // Keeps just the names containing .broken-, the mark a store puts into the name of a file it
  // moves.
  std::erase_if(names,
                [](const std::string& name) { return name.find(".broken-") == std::string::npos; });
  return names;
}

// A file that does not exist reads as an empty string, so the cases without a file can compare
// before and after like the others.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Mentions(const std::u16string& message, std::u16string_view text) {
  return message.find(text) != std::u16string::npos;
}

// Runs raw SQL on a database file, as another program would.
void RunSql(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this helper; the test that called it carries on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Runs a query on a connection of its own, so it sees what is committed to the file and not what a
// store still holds in memory.
std::int64_t SqlNumber(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  // Stays -1 if opening, preparing or stepping fails, so a failure cannot pass for a count of 0.
  std::int64_t value = -1;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    value = sqlite3_column_int64(stmt, 0);
  // The statement has to go before the connection, as sqlite3_close refuses while one is open.
  // Finalizing a null statement does nothing.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return value;
}

TEST_F(SettingsStoreTest, AFolderInPlaceOfTheFileIsLeftAloneAndTheRunKeepsSettingsInMemory) {
  std::filesystem::create_directories(file);
  RecordingErrorSink errors;
  SettingsStore store(file);
  // The write succeeds although nothing can reach the disk: the value lives in memory for this
  // run, which Durable answering false makes known.
  EXPECT_TRUE(store.WriteDword(kParams, u"FontSize", 9));
  EXPECT_EQ(store.ReadDword(kParams, u"FontSize"), 9u);
  EXPECT_FALSE(store.Durable());
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_TRUE(Mentions(errors.messages[0], u"is not a regular file")) << ToUtf8(errors.messages[0]);
  EXPECT_FALSE(Mentions(errors.messages[0], u"moved"));
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_TRUE(MovedAside(dir.Path()).empty());
}

// Runs body in a child process as an ordinary user, since file modes do not bind root, and
// answers what body answered.
std::string AsOrdinaryUser(const std::filesystem::path& dir,
                           const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  // Test failures recorded in the child would not reach the parent, so body describes its outcome
  // as text, which the parent compares.
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // The order matters: the folder is handed over while the process is still root, and the group
    // is dropped before the user, since afterwards the process may no longer change it. A child
    // that is not root skips all this.
    if (geteuid() == 0 &&
        (chown(dir.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(1);
    std::string answer = body();
    // _exit skips the destructors and exit handlers copied from the parent, which would otherwise
    // run in both processes. Code 2 means that the answer was not written whole.
    _exit(write(fds[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size()) ? 0
                                                                                             : 2);
  }
  // The parent must close its copy of the writing end, or the read loop would never see the end of
  // the data.
  close(fds[1]);
  std::string answer;
  char buffer[256];
  // The pipe is drained before waiting for the child, so an answer larger than the pipe can hold
  // does not leave both processes waiting for each other.
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, got);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child that was killed by a signal or left with a code other than 0 counts as failed,
  // whatever it had sent by then.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : "child failed";
}

TEST_F(SettingsStoreTest, AReadOnlyFileIsReadNotMoved) {
  std::string answer = AsOrdinaryUser(dir.Path(), [&] {
    {
      SettingsStore store(file);
      store.WriteDword(kParams, u"FontSize", 14);
    }
    // The mode changes only after the first store is closed, so the store opened next meets a file
    // it may read but not write.
    chmod(file.c_str(), 0400);
    RecordingErrorSink errors;
    SettingsStore store(file);
    std::string answer =
        "read " + std::to_string(store.ReadDword(kParams, u"FontSize").value_or(0));
    answer += " wrote " + std::to_string(store.WriteDword(kParams, u"FontSize", 20));
    answer += " durable " + std::to_string(store.Durable());
    for (const std::u16string& message : errors.messages) answer += " | " + ToUtf8(message);
    return answer;
  });
  // The value 14 is still readable, the write of 20 is refused rather than kept for later, and one
  // message explains why.
  EXPECT_EQ(answer, "read 14 wrote 0 durable 0 | The settings file '" + file.string() +
                        "' is read-only. Settings are read from it, but changes can't be saved.");
  EXPECT_TRUE(MovedAside(dir.Path()).empty());
}

TEST_F(SettingsStoreTest, AStoreInAReadOnlyFolderIsRead) {
  struct Case {
    const char* name;
    bool journalLeft;  // a writer ended without closing: its log holds the last write
  } cases[] = {{"closed", false}, {"log left", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir here;
    std::filesystem::path inside = here.File("registry.sqlite3");
    std::string answer = AsOrdinaryUser(here.Path(), [&] {
      // The temporary store closes at the end of this statement, before the second writer starts
      // or the folder is locked down.
      SettingsStore(inside).WriteDword(kParams, u"FontSize", 14);
      if (c.journalLeft) {
        pid_t writer = fork();
        if (writer == 0) {
          SettingsStore store(inside);
          store.WriteDword(kParams, u"FontSize", 15);
          // Leaving through _exit keeps the destructor of the store from running, so the value 15
          // stays in the log instead of being settled into the main file.
          _exit(0);
        }
        waitpid(writer, nullptr, 0);
      }
      // Without write permission on the folder no file can be created in it, not even a journal
      // that SQLite would like to place beside the store.
      chmod(here.Path().c_str(), 0500);
      RecordingErrorSink errors;
      SettingsStore store(inside);
      std::string answer =
          "read " + std::to_string(store.ReadDword(kParams, u"FontSize").value_or(0));
      answer += " wrote " + std::to_string(store.WriteDword(kParams, u"FontSize", 20));
      for (const std::u16string& message : errors.messages) answer += " | " + ToUtf8(message);
      // Write permission comes back because the files in the folder could not be removed without
      // it.
      chmod(here.Path().c_str(), 0700);
      return answer;
    });
    // With the log left behind the newest value, 15, must be found; reading the main file alone
    // would give the older 14.
    EXPECT_EQ(answer, std::string("read ") + (c.journalLeft ? "15" : "14") +
                          " wrote 0 | The settings file '" + inside.string() +
                          "' is read-only. Settings are read from it, but changes can't be saved.");
  }
}

TEST_F(SettingsStoreTest, AFileLockedByAnotherProgramIsLeftInPlace) {
  {
    SettingsStore store(file);
    store.WriteDword(kParams, u"FontSize", 14);
  }
  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &locker), SQLITE_OK);
  // Where SQLite keeps a write-ahead log, BEGIN EXCLUSIVE alone still lets others read. The
  // exclusive locking mode shuts out readers as well, so the store cannot use the file at all.
  ASSERT_EQ(sqlite3_exec(locker, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  {
    RecordingErrorSink errors;
    SettingsStore store(file, 50);
    // Nothing has been read or written yet: the lock is noticed, and reported, as soon as the
    // store is opened.
    EXPECT_FALSE(store.Durable());
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_TRUE(Mentions(errors.messages[0], u"is locked by another program"));
    EXPECT_FALSE(Mentions(errors.messages[0], u"moved"));
  }
  // Closing the connection ends its transaction and frees the file, so the store opened below
  // finds 14 in the same place.
  sqlite3_close(locker);
  EXPECT_TRUE(MovedAside(dir.Path()).empty());
  RecordingErrorSink errors;
  SettingsStore store(file);
  EXPECT_EQ(store.ReadDword(kParams, u"FontSize"), 14u);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(SettingsStoreTest, ReadingNeitherMakesNorChangesNorMovesTheFile) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: no file
    SettingsStore::Access access;
    bool readable;
  } cases[] = {
      {"no file, reader", nullptr, SettingsStore::Access::ReadWrite, true},
      {"no file, read-only", nullptr, SettingsStore::Access::ReadOnly, true},
      {"damaged, reader", "this is not a database, only text", SettingsStore::Access::ReadWrite,
       false},
      {"damaged, read-only", "this is not a database, only text", SettingsStore::Access::ReadOnly,
       false},
      {"a store, read-only", "", SettingsStore::Access::ReadOnly, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir here;
    std::filesystem::path other = here.File("registry.sqlite3");
    if (c.bytes && *c.bytes) std::ofstream(other, std::ios::binary) << c.bytes;
    // Text without characters asks for a real store holding FontSize 14, while the line above
    // writes any other text to the file as it is.
    if (c.bytes && !*c.bytes) SettingsStore(other).WriteDword(kParams, u"FontSize", 14);
    // Names and bytes are noted before the store under test exists, so whatever it creates,
    // renames or alters shows as a difference.
    const std::vector<std::string> files = FilesIn(here.Path());
    const std::string before = ReadBytes(other);
    RecordingErrorSink errors;
    {
      SettingsStore store(other, 10000, c.access);
      store.ReadDword(kParams, u"FontSize");
      store.Values(kParams);
      EXPECT_EQ(store.ReadProblem().empty(), c.readable) << ToUtf8(store.ReadProblem());
      if (c.access == SettingsStore::Access::ReadOnly) {
        // The refused write comes before the comparison, so it too must leave the file unchanged
        // and report nothing.
        EXPECT_FALSE(store.WriteDword(kParams, u"FontSize", 9));
      }
    }
    // SQLite's own journal files may appear beside a store it reads; nothing else does.
    std::vector<std::string> after = FilesIn(here.Path());
    std::erase_if(after, [](const std::string& name) {
      return name.ends_with(".sqlite3-wal") || name.ends_with(".sqlite3-shm");
    });
    EXPECT_EQ(after, files);
    EXPECT_EQ(ReadBytes(other), before);
    EXPECT_TRUE(errors.messages.empty());
  }
}

TEST_F(SettingsStoreTest, WritesALockRefusesAreKeptReadAndWrittenWhenItGoes) {
  SettingsStore(file).WriteDword(kParams, u"FontSize", 14);
  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &locker), SQLITE_OK);
  // An immediate transaction takes only the write lock, so the store can still read 14 while each
  // of its writes is refused.
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  RecordingErrorSink errors;
  SettingsStore store(file);
  store.SetWriteWait(20);
  EXPECT_EQ(store.ReadDword(kParams, u"FontSize"), 14u);
  // A refused write still answers true, because the store keeps it and will write it later.
  EXPECT_TRUE(store.WriteDword(kParams, u"FontSize", 9));
  EXPECT_TRUE(store.Transaction([&] {
    return store.WriteString(u"Books\\a.txt", u"", u"1,2,0") &&
           store.DeleteValue(kParams, u"FontSize") && store.WriteDword(kParams, u"Columns", 2);
  }));
  // One write before the transaction and three changes inside it make four.
  EXPECT_EQ(store.PendingWrites(), 4u);
  // A value rewritten while it waits, or a key deleted, replaces what it overwrites.
  for (std::uint32_t columns = 3; columns <= 50; ++columns)
    store.WriteDword(u"software\\tovin\\tovin-reader\\parameters", u"COLUMNS", columns);
  store.WriteDword(kParams, u"Columns", 2);
  store.WriteDword(u"Books\\gone.txt\\deep", u"x", 1);
  store.DeleteKey(u"Books\\gone.txt");
  // The 49 further writes to Columns, most of them under names in another case, replace the one
  // already waiting. The write below gone.txt gives way to the deletion of that key, which is the
  // only addition: 4 + 1 = 5.
  EXPECT_EQ(store.PendingWrites(), 5u);
  EXPECT_FALSE(store.Durable());
  // Each key is listed once however many changes wait for it, and a deleted key stands for
  // everything below it.
  EXPECT_EQ(
      store.PendingKeys(),
      (std::vector<std::u16string>{std::u16string(kParams), u"Books\\a.txt", u"Books\\gone.txt"}));
  // Reads see what waits.
  EXPECT_FALSE(store.ReadDword(kParams, u"FontSize"));
  EXPECT_EQ(store.ReadDword(kParams, u"Columns"), 2u);
  EXPECT_EQ(store.ReadString(u"Books\\a.txt", u""), u"1,2,0");
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_TRUE(Mentions(errors.messages[0], u"now (database is locked). They are kept"))
      << ToUtf8(errors.messages[0]);
  EXPECT_FALSE(store.RetryPending());
  // The file still holds the single row written at the start, so none of the waiting changes has
  // reached it in part.
  EXPECT_EQ(SqlNumber(file, "SELECT count(*) FROM vals"), 1);

  sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(locker);
  EXPECT_TRUE(store.RetryPending());
  EXPECT_EQ(store.PendingWrites(), 0u);
  EXPECT_TRUE(store.Durable());
  SettingsStore reopened(file);
  // The waiting changes are applied in order: FontSize is set to 9 and then deleted, so it is gone
  // from the file.
  EXPECT_FALSE(reopened.ReadDword(kParams, u"FontSize"));
  EXPECT_EQ(reopened.ReadDword(kParams, u"Columns"), 2u);
  EXPECT_EQ(reopened.ReadString(u"Books\\a.txt", u""), u"1,2,0");
  EXPECT_EQ(errors.messages.size(), 1u);
}

TEST_F(SettingsStoreTest, WritesAFullDiskRefusesAreWrittenWhenSpaceReturns) {
  // A file-size limit of nothing stands in for a full disk, in a child so that it binds only there.
  std::string answer = AsOrdinaryUser(dir.Path(), [&] {
    MakeEmptyStore(file);
    SettingsStore store(file);
    // By default this signal kills a process that writes past its limit. Ignored, it lets the
    // write fail with an error that the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t hard = limit.rlim_max;
    // Only the soft limit is lowered. An ordinary user may raise it again up to the hard limit,
    // but could never restore a lowered hard limit.
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<std::uint8_t> big(64 * 1024, 7);
    std::string answer = "wrote " + std::to_string(store.WriteBinary(kParams, u"Big", big));
    answer += " pending " + std::to_string(store.PendingWrites());
    answer += " read " +
              std::to_string(
                  store.ReadBinary(kParams, u"Big").value_or(std::vector<std::uint8_t>{}).size());
    answer += " retried " + std::to_string(store.RetryPending());
    limit.rlim_cur = hard;
    setrlimit(RLIMIT_FSIZE, &limit);
    answer += " then " + std::to_string(store.RetryPending());
    return answer;
  });
  // The write is accepted and kept, all 65536 bytes can be read from memory, a retry under the
  // limit fails, and the retry after lifting it succeeds.
  EXPECT_EQ(answer, "wrote 1 pending 1 read 65536 retried 0 then 1");
  SettingsStore store(file);
  EXPECT_EQ(store.ReadBinary(kParams, u"Big").value_or(std::vector<std::uint8_t>{}).size(), 65536u);
}

TEST_F(SettingsStoreTest, ADatabaseOfAnotherProgramIsMovedAsideUntouched) {
  const char* foreign[] = {
      // A table of the same name, its own columns.
      "CREATE TABLE keys(id INTEGER PRIMARY KEY, word TEXT); INSERT INTO keys VALUES(1, 'x');",
      // The right columns without the constraints the store relies on.
      ("CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER, name TEXT, path TEXT);"
       "CREATE TABLE vals(id INTEGER PRIMARY KEY, key INTEGER, name TEXT, type INTEGER, data "
       "BLOB);"),
      // Another program's mark.
      "PRAGMA application_id = 1234; CREATE TABLE notes(text TEXT);",
  };
  for (const char* sql : foreign) {
    SCOPED_TRACE(sql);
    TempDir here;
    std::filesystem::path other = here.File("registry.sqlite3");
    RunSql(other, sql);
    // The bytes are taken after RunSql has closed the database, and the file moved aside must
    // match them exactly.
    std::string before = ReadBytes(other);
    RecordingErrorSink errors;
    SettingsStore store(other);
    // Being someone else's database does not stop the write: the file is renamed and a new store
    // takes its place.
    EXPECT_TRUE(store.WriteDword(kParams, u"FontSize", 9));
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_TRUE(Mentions(
        errors.messages[0],
        FromUtf8(other.string() + "' is not a settings file of this reader. It was moved to '")))
        << ToUtf8(errors.messages[0]);
    std::vector<std::string> aside = MovedAside(here.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(here.File(aside[0])), before);
    EXPECT_EQ(store.ReadDword(kParams, u"FontSize"), 9u);
  }
}

TEST_F(SettingsStoreTest, StoresAreMarkedAndAStoreFromBeforeTheMarkIsKept) {
  {
    SettingsStore store(file);
    store.WriteDword(kParams, u"FontSize", 14);
  }
  EXPECT_EQ(SqlNumber(file, "PRAGMA application_id"), 0x54764E52);
  EXPECT_EQ(SqlNumber(file, "PRAGMA user_version"), 1);
  // Zero is what SQLite gives both numbers in a new database, so this turns the store into one
  // that was never marked, with its tables and values intact.
  RunSql(file, "PRAGMA application_id = 0; PRAGMA user_version = 0;");
  {
    RecordingErrorSink errors;
    SettingsStore store(file);
    EXPECT_EQ(store.ReadDword(kParams, u"FontSize"), 14u);
    EXPECT_TRUE(errors.messages.empty());
  }
  // Reading changes nothing; the next write marks the store.
  EXPECT_EQ(SqlNumber(file, "PRAGMA application_id"), 0);
  SettingsStore(file).WriteDword(kParams, u"FontSize", 15);
  EXPECT_EQ(SqlNumber(file, "PRAGMA application_id"), 0x54764E52);
}

TEST_F(SettingsStoreTest, KeysAreBoundedInDepthAndLength) {
  SettingsStore store(file);
  std::u16string deepest;
  // Each round adds one level and a backslash. The trailing backslash is not a level of its own,
  // so this key is exactly at the limit and the k appended below goes one past it.
  for (std::size_t i = 0; i < SettingsStore::kMaxKeyDepth; ++i) deepest += u"k\\";
  EXPECT_TRUE(store.WriteDword(deepest, u"v", 1));
  EXPECT_EQ(store.ReadDword(deepest, u"v"), 1u);
  EXPECT_FALSE(store.WriteDword(deepest + u"k", u"v", 1));
  EXPECT_FALSE(store.CreateKey(deepest + u"k"));
  // A name of exactly the greatest length is accepted, and one more character is refused.
  std::u16string longest(SettingsStore::kMaxKeyLength, u'n');
  EXPECT_TRUE(store.WriteDword(longest, u"v", 2));
  EXPECT_FALSE(store.WriteDword(longest + u"n", u"v", 2));
  EXPECT_TRUE(store.DeleteKey(u"k"));
  EXPECT_FALSE(store.KeyExists(u"k\\k"));
}

TEST_F(SettingsStoreTest, AKeyTreeOfAnyDepthIsDeleted) {
  MakeEmptyStore(file);
  // A chain far deeper than the store makes, as a damaged or hostile file may hold.
  constexpr int kDepth = 100000;
  // Row 1 is top, and each row i from 2 to 100000 has row i - 1 as its parent. The paths, such as
  // chain2, do not begin with top, so a deletion by path prefix would miss them; it has to follow
  // the parents, and a function calling itself once per level would nest 100000 deep.
  std::string sql =
      "BEGIN; INSERT INTO keys(id, parent, name, path) VALUES(1, 0, 'top', 'top');"
      "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(kDepth) +
      ") INSERT INTO keys(id, parent, name, path) SELECT i, i - 1, 'k', 'chain' || i FROM n;"
      "INSERT INTO vals(key, name, type, data) VALUES(" +
      std::to_string(kDepth) + ", 'v', 4, x'01000000'); COMMIT;";
  RunSql(file, sql.c_str());
  SettingsStore store(file);
  EXPECT_TRUE(store.DeleteKey(u"top"));
  EXPECT_FALSE(store.KeyExists(u"top"));
  // Both tables must end up empty, which includes the one value hung on the deepest key.
  EXPECT_EQ(SqlNumber(file, "SELECT count(*) FROM keys"), 0);
  EXPECT_EQ(SqlNumber(file, "SELECT count(*) FROM vals"), 0);
}

// Child processes write numbered values and tell the parent, through a pipe, which ones their
// store has acknowledged.
void WriteNumbered(const std::filesystem::path& file, const std::u16string& key, int count,
                   int ackFd) {
  SettingsStore store(file);
  // A negative count writes without end, until the process is killed.
  for (int i = 0; count < 0 || i < count; ++i) {
    std::u16string name;
    for (char c : std::to_string(i)) name += static_cast<char16_t>(c);
    // The function ends the whole process on failure, so it may run only in a forked child. Codes
    // 3 and 4 tell a refused write from a failed acknowledgement.
    if (!store.WriteDword(key, name, static_cast<std::uint32_t>(i))) _exit(3);
    // The number is sent only after the store has answered true, so whatever the parent reads has
    // been acknowledged.
    if (ackFd >= 0 && write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
  }
}

TEST_F(SettingsStoreTest, KilledWriterLosesNothingItWasToldWasWritten) {
  MakeEmptyStore(file);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    WriteNumbered(file, u"Crash", -1, fds[1]);
    _exit(0);
  }
  close(fds[1]);
  int last = -1;
  // Reads until the number 150 arrives, by which time 151 values, 0 to 150, are acknowledged. A
  // child that dies early closes the pipe, which ends the loop too.
  while (last < 150 && read(fds[0], &last, sizeof last) == sizeof last) {
  }
  // SIGKILL cannot be caught, so the store gets no chance to close or tidy its file.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(fds[0]);

  RecordingErrorSink errors;
  SettingsStore store(file);
  EXPECT_TRUE(errors.messages.empty());
  std::vector<StoredValue> values = store.Values(u"Crash");
  // The child may have written more before it died, so there may be more values than acknowledged
  // ones, but not fewer.
  ASSERT_GE(values.size(), static_cast<std::size_t>(last + 1));
  // Values are listed in the order they were created, so the one at index i must hold the number
  // i.
  for (int i = 0; i <= last; ++i) EXPECT_EQ(values[i].AsDword(), static_cast<std::uint32_t>(i));
}

TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceBothSucceed) {
  // The store is made and closed before the forks, so the children do not race to create it, and
  // no SQLite connection is carried into a child, which SQLite forbids.
  MakeEmptyStore(file);
  constexpr int kEach = 150;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = fork();
    if (children[p] == 0) {
      WriteNumbered(file, p == 0 ? u"Shared\\One" : u"Shared\\Two", kEach, -1);
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    // A write refused because the other process held the lock would make its child exit with code
    // 3 and fail here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  SettingsStore store(file);
  EXPECT_EQ(store.Values(u"Shared\\One").size(), static_cast<std::size_t>(kEach));
  EXPECT_EQ(store.Values(u"Shared\\Two").size(), static_cast<std::size_t>(kEach));
}

}  // namespace
}  // namespace tovin
