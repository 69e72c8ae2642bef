#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"

namespace tovin {
namespace {

using testing::RecordingErrorSink;
using testing::TempDir;

constexpr std::u16string_view kParams = u"Software\\Tovin\\tovin-reader\\Parameters";

class SettingsStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::filesystem::path file = dir.File("registry.sqlite3");
};

TEST_F(SettingsStoreTest, ValuesReadBackOnlyAsTheirOwnType) {
  SettingsStore store(file);
  ASSERT_TRUE(store.WriteDword(kParams, u"FontSize", 14));
  ASSERT_TRUE(store.WriteString(kParams, u"FontFace", u"Тахома"));
  const std::uint8_t bytes[] = {0, 1, 255};
  ASSERT_TRUE(store.WriteBinary(kParams, u"WindowPos", bytes));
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
  EXPECT_FALSE(store.ReadDword(u"Software\\Nowhere", u"FontSize"));
  // Names compare without regard to case, as the registry's do.
  EXPECT_EQ(store.ReadDword(u"software\\TOVIN\\tovin-reader\\parameters", u"fontsize"), 14u);
}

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
  store.WriteString(u"A", u"zeta", u"now a string");
  store.CreateKey(u"A\\Second");
  store.CreateKey(u"A\\First");

  std::vector<std::u16string> names;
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
  store.WriteDword(u"Root\\Bookmarks", u"book.fb2", 3);
  store.WriteDword(u"Root\\Other", u"kept", 4);

  EXPECT_TRUE(store.DeleteValue(u"Root\\Bookmarks", u"book.fb2"));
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
  EXPECT_FALSE(store.Transaction([&] {
    store.DeleteKey(u"K");
    store.WriteDword(u"K", u"new", 2);
    return false;
  }));
  EXPECT_EQ(store.ReadDword(u"K", u"old"), 1u);
  EXPECT_FALSE(store.ReadDword(u"K", u"new"));
  EXPECT_TRUE(store.Transaction([&] {
    store.DeleteKey(u"K");
    return store.WriteDword(u"K", u"new", 2);
  }));
  EXPECT_FALSE(store.ReadDword(u"K", u"old"));
  EXPECT_EQ(store.ReadDword(u"K", u"new"), 2u);
}

TEST_F(SettingsStoreTest, FileIsPrivateAndValuesSurviveReopening) {
  {
    SettingsStore store(file);
    store.WriteDword(kParams, u"Columns", 2);
  }
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  SettingsStore store(file);
  EXPECT_EQ(store.ReadDword(kParams, u"Columns"), 2u);
}

TEST_F(SettingsStoreTest, CorruptFileIsMovedAsideReportedOnceAndReplaced) {
  {
    std::ofstream garbage(file, std::ios::binary);
    for (int i = 0; i < 2000; ++i) garbage << "this is not a database ";
  }
  RecordingErrorSink errors;
  SettingsStore store(file);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find(u"moved to"), std::u16string::npos);
  EXPECT_TRUE(store.WriteDword(kParams, u"FontSize", 9));
  EXPECT_EQ(store.ReadDword(kParams, u"FontSize"), 9u);
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    aside += entry.path().filename().string().starts_with("registry.sqlite3.broken-");
  EXPECT_EQ(aside, 1);
  EXPECT_EQ(errors.messages.size(), 1u);
}

TEST_F(SettingsStoreTest, UnusableLocationStillGivesAWorkingStoreForTheRun) {
  std::filesystem::create_directories(file);  // a folder where the file should be
  RecordingErrorSink errors;
  SettingsStore store(file);
  EXPECT_TRUE(store.WriteDword(kParams, u"FontSize", 9));
  EXPECT_EQ(store.ReadDword(kParams, u"FontSize"), 9u);
  EXPECT_GE(errors.messages.size(), 1u);
  EXPECT_LE(errors.messages.size(), 2u);
}

// Child processes write numbered values and tell the parent, through a pipe, which ones their
// store has acknowledged.
void WriteNumbered(const std::filesystem::path& file, const std::u16string& key, int count,
                   int ackFd) {
  SettingsStore store(file);
  for (int i = 0; count < 0 || i < count; ++i) {
    std::u16string name;
    for (char c : std::to_string(i)) name += static_cast<char16_t>(c);
    if (!store.WriteDword(key, name, static_cast<std::uint32_t>(i))) _exit(3);
    if (ackFd >= 0 && write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
  }
}

TEST_F(SettingsStoreTest, KilledWriterLosesNothingItWasToldWasWritten) {
  { SettingsStore create(file); }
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
  while (last < 150 && read(fds[0], &last, sizeof last) == sizeof last) {
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(fds[0]);

  RecordingErrorSink errors;
  SettingsStore store(file);
  EXPECT_TRUE(errors.messages.empty());
  std::vector<StoredValue> values = store.Values(u"Crash");
  ASSERT_GE(values.size(), static_cast<std::size_t>(last + 1));
  for (int i = 0; i <= last; ++i) EXPECT_EQ(values[i].AsDword(), static_cast<std::uint32_t>(i));
}

TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceBothSucceed) {
  { SettingsStore create(file); }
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
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  SettingsStore store(file);
  EXPECT_EQ(store.Values(u"Shared\\One").size(), static_cast<std::size_t>(kEach));
  EXPECT_EQ(store.Values(u"Shared\\Two").size(), static_cast<std::size_t>(kEach));
}

}  // namespace
}  // namespace tovin
