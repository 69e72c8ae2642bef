/*
 * Runs the tool's help, settings and bookmarks commands and checks their output, messages and exit
 * status. Most tests make their own configuration folder, write entries with one run and read them
 * back with another, so what they check has passed through the store on disk, registry.sqlite3.
 * The status tells failures apart: 2 for arguments the tool refuses, 1 for a request it could not
 * carry out.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/FormatChoice.h"
#include "fakes/TempDir.h"
#include "platform/Utf.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::RunTool;

TEST(ToolTest, HelpAndBadArguments) {
  testing::TempDir config;
  auto help = RunTool({"help"}, config.Path());
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("settings"), std::string::npos);
  for (int format = kFormatAuto; format <= kFormatLast; ++format) {  // every format number
    char row[64];
    // The format must match the help's own layout to the space: the number right-aligned in two
    // columns, then two spaces and the name.
    std::snprintf(row, sizeof row, "  %2d  %s\n", format, ToUtf8(FormatName(format)).c_str());
    EXPECT_NE(help.out.find(row), std::string::npos) << row;
  }
  // The loop takes its names from FormatName, so this literal row is what ties a number to a name.
  EXPECT_NE(help.out.find("   7  EPUB\n"), std::string::npos);
  EXPECT_NE(help.out.find("Colors\\PROFILE"), std::string::npos);  // the keys the reader reads

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each message is only a part of the expected error text. The first case gives no command at
  // all, which is an error too and leaves the standard output empty.
  const Case cases[] = {
      {{}, "Usage"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"settings", "--bogus"}, "unknown option"},
      {{"settings", "--set", "K", "N", "QWORD", "1"}, "unknown type"},
      {{"settings", "--set", "K", "N", "DWORD", "twelve"}, "not a 32-bit number"},
      {{"settings", "--set", "K", "N", "BINARY", "abc"}, "hex digits"},
      {{"settings", "--delete"}, "needs KEY"},
      {{"help", "nonsense"}, "help takes nothing or 'keys'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto result = RunTool(c.args, config.Path());
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
  }
}

// The keys as the user's reader binds them, with the shortcuts a newcomer looks for.
TEST(ToolTest, HelpKeysListsTheStoredBindings) {
  testing::TempDir config;
  auto fresh = RunTool({"help", "keys"}, config.Path());
  EXPECT_EQ(fresh.status, 0);
  for (const char* row :
       {"  Toggle fullscreen       Enter,F11\n", "  Ctrl+F                  Find\n",
        "  Back                    Left\n", "  N%  or  Np "})
    EXPECT_NE(fresh.out.find(row), std::string::npos) << row;
  // This binding takes F11 from fullscreen, which keeps Enter, and gives it to Rotate, so the help
  // must read the store and not only the defaults.
  ASSERT_EQ(RunTool({"settings", "--set", "Keys2", "32805", "SZ", "122,0,0"}, config.Path()).status,
            0);
  auto stored = RunTool({"help", "keys"}, config.Path());
  EXPECT_NE(stored.out.find("  Toggle fullscreen       Enter\n"), std::string::npos);
  EXPECT_NE(stored.out.find("  Rotate                  F11\n"), std::string::npos) << stored.out;
}

TEST(ToolTest, SettingsListsWhatWasSetAndDeletes) {
  testing::TempDir config;
  const std::string key = "Software\\Tovin\\tovin-reader\\Parameters";
  ASSERT_EQ(RunTool({"settings", "--set", key, "DefEncoding", "DWORD", "-1"}, config.Path()).status,
            0);
  // The tool gets the escapes spelt out, a backslash and a t for a tab, and the listing prints
  // them the same way, which keeps an entry on one line.
  ASSERT_EQ(
      RunTool({"settings", "--set", key, "FontFace", "SZ", "Та\\tho\\\\ma\\x01"}, config.Path())
          .status,
      0);
  ASSERT_EQ(
      RunTool({"settings", "--set", key, "WindowPos", "BINARY", "00ff2C"}, config.Path()).status,
      0);
  // 4294967295 has the same 32 bits as -1 and is listed as -1. The empty name leaves two tabs in a
  // row after the key.
  ASSERT_EQ(RunTool({"settings", "--set", key + "\\Sub", "", "DWORD", "4294967295"}, config.Path())
                .status,
            0);

  auto list = RunTool({"settings"}, config.Path());
  EXPECT_EQ(list.status, 0);
  // The columns are key, name, type and value, apart by tabs. The hex digits come back in lower
  // case: 00ff2C as 00ff2c.
  EXPECT_EQ(list.out, key + "\tDefEncoding\tDWORD\t-1\n" + key +
                          "\tFontFace\tSZ\tТа\\tho\\\\ma\\x01\n" + key +
                          "\tWindowPos\tBINARY\t00ff2c\n" + key + "\\Sub\t\tDWORD\t-1\n");

  EXPECT_EQ(RunTool({"settings", "--delete", key, "FontFace"}, config.Path()).status, 0);
  EXPECT_EQ(RunTool({"settings", "--delete", key, "FontFace"}, config.Path()).status, 1);
  // Deleting a key takes everything below it: the values left in Parameters and the one in its
  // subkey Sub.
  EXPECT_EQ(RunTool({"settings", "--delete", "Software\\Tovin"}, config.Path()).status, 0);
  EXPECT_EQ(RunTool({"settings"}, config.Path()).out, "");
}

TEST(ToolTest, AWriteThatCannotBeStoredFails) {
  testing::TempDir config;
  // A folder where the store's file should be: the store lives in memory and is lost.
  std::filesystem::create_directories(config.File("registry.sqlite3"));
  // The key K was never stored, so the delete could fail for that alone; the message checked below
  // shows that the store is the reason.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"settings", "--set", "K", "N", "DWORD", "1"},
        std::vector<std::string>{"settings", "--delete", "K"}}) {
    auto result = RunTool(args, config.Path());
    EXPECT_EQ(result.status, 1) << args[1];
    EXPECT_NE(result.err.find("is not a regular file"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("tovin: "), std::string::npos) << result.err;
  }
}

TEST(ToolTest, ReadingCommandsSayWhyAStoreCannotBeReadAndLeaveItAlone) {
  testing::TempDir config;
  const std::string damaged = "this is not a database, only text";
  std::ofstream(config.File("registry.sqlite3"), std::ios::binary) << damaged;
  for (const char* command : {"settings", "bookmarks"}) {
    SCOPED_TRACE(command);
    auto result = RunTool({command}, config.Path());
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find("registry.sqlite3' can't be read: it is damaged"), std::string::npos)
        << result.err;
    // The folder must hold this one file and nothing else, so a journal, a backup or a renamed
    // copy left beside it would fail the test. The second command also runs on what the first one
    // left.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(config.Path()))
      files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"registry.sqlite3"});
    EXPECT_EQ(testing::FileBytes(config.File("registry.sqlite3")), damaged);
  }
  // Without a store there is nothing to list, and nothing is made.
  testing::TempDir empty;
  for (const char* command : {"settings", "bookmarks"}) {
    auto result = RunTool({command}, empty.Path());
    EXPECT_EQ(result.status, 0) << command;
    EXPECT_TRUE(std::filesystem::is_empty(empty.Path())) << command;
  }
}

TEST(ToolTest, KeyPathsAreBoundedAndListedAtAnyAllowedDepth) {
  testing::TempDir config;
  // Full key paths, so that the reader's root adds no levels.
  std::string deepest = "Software\\";
  // The loop adds 511 levels to Software, which makes exactly the 512 allowed. The key is passed
  // with its trailing backslash, which adds no level.
  for (int i = 1; i < 512; ++i) deepest += "k\\";
  ASSERT_EQ(RunTool({"settings", "--set", deepest, "v", "DWORD", "7"}, config.Path()).status, 0);
  std::string reported;  // 30 000 levels: took half a minute to store and crashed the listing
  for (int i = 0; i < 30000; ++i) reported += "a\\";
  // With the \a added below, the first key has 514 levels. The second has few levels but a name of
  // 32768 characters, and is refused with the same message.
  for (const std::string& key : {deepest + "k", std::string(32768, 'n'), reported}) {
    auto result = RunTool({"settings", "--set", key + "\\a", "v", "DWORD", "7"}, config.Path());
    EXPECT_EQ(result.status, 2) << key.size();
    EXPECT_NE(result.err.find("at most 512 levels"), std::string::npos) << result.err;
  }
  // The child is written before its parent gets a value, yet the listing must show Software\A
  // before Software\A\B.
  ASSERT_EQ(
      RunTool({"settings", "--set", "Software\\A\\B", "b", "DWORD", "2"}, config.Path()).status, 0);
  ASSERT_EQ(RunTool({"settings", "--set", "Software\\A", "a", "DWORD", "1"}, config.Path()).status,
            0);
  ASSERT_EQ(
      RunTool({"settings", "--set", "Software\\A\\C", "c", "DWORD", "3"}, config.Path()).status, 0);
  auto list = RunTool({"settings"}, config.Path());
  EXPECT_EQ(list.status, 0);
  // The listing prints keys without the trailing backslash.
  deepest.pop_back();
  // Keys side by side come in the order they were made, not by name: the deep key, starting with
  // k, was stored first and precedes A.
  EXPECT_EQ(list.out, deepest +
                          "\tv\tDWORD\t7\nSoftware\\A\ta\tDWORD\t1\nSoftware\\A\\B\tb\tDWORD\t2\n" +
                          "Software\\A\\C\tc\tDWORD\t3\n");
}

// A key without the "Software\" head lies under the reader's own root, where the reader reads.
TEST(ToolTest, SettingsKeysMayBeGivenUnderTheReadersRoot) {
  testing::TempDir config;
  const std::string root = "Software\\Tovin\\tovin-reader";
  ASSERT_EQ(
      RunTool({"settings", "--set", "Parameters", "FontSize", "DWORD", "20"}, config.Path()).status,
      0);
  ASSERT_EQ(
      RunTool({"settings", "--set", "Colors\\Night", "Text", "DWORD", "7"}, config.Path()).status,
      0);
  // The head is recognised in lower case too: the key lands beside the reader's root, not under
  // it, and is listed with a capital S.
  ASSERT_EQ(
      RunTool({"settings", "--set", "software\\Other", "X", "DWORD", "1"}, config.Path()).status,
      0);
  EXPECT_EQ(RunTool({"settings"}, config.Path()).out,
            root + "\\Parameters\tFontSize\tDWORD\t20\n" + root +
                "\\Colors\\Night\tText\tDWORD\t7\n" + "Software\\Other\tX\tDWORD\t1\n");
  // A delete resolves its key in the same way, so Colors means the one under the reader's root,
  // and Night goes with it.
  EXPECT_EQ(RunTool({"settings", "--delete", "Colors"}, config.Path()).status, 0);
  EXPECT_EQ(RunTool({"settings"}, config.Path()).out,
            root + "\\Parameters\tFontSize\tDWORD\t20\n" + "Software\\Other\tX\tDWORD\t1\n");
}

}  // namespace
}  // namespace tovin
