/*
 * Runs the command-line tool on small ZIP archives built on the spot and compares its exit status
 * and output. Listing shows one folder level at a time, and the reading commands must accept a
 * path that runs on past the archive's name to a member. Books and archives go into the fixture's
 * dir, apart from the settings in config.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "tools/ToolFixture.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::BuildZip;
using testing::RunTool;
using testing::ZipMember;

using ArchiveToolTest = testing::ToolFixture;

TEST_F(ArchiveToolTest, ListShowsOneFolderOfTheArchive) {
  std::string archive = Write("books.zip", BuildZip({{"read-me.txt", "hello", false},
                                                     {"tales/clock.fb2", "<?xml?>"},
                                                     {"tales/old/tab\there.txt", "x"},
                                                     {"tales/../../up.txt", "u"}}));
  // Status 1 means the archive or folder could not be read, 2 a missing argument. Sizes are of the
  // unpacked text, so clock.fb2 shows 7. Deeper members appear as one D line for their folder, and
  // a tab in a name is printed as \t, which keeps the entry readable.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"list", archive},
       0,
       "F 5 read-me.txt\nD tales\n"
       "S tales/../../up.txt (Skipped: its name leads out of the archive)\n"},
      {{"list", archive, "tales"}, 0, "F 7 clock.fb2\nD old\n"},
      {{"list", archive, "/tales/old"}, 0, "F 1 tab\\there.txt\n"},
      {{"list", archive, "read-me.txt"}, 1, ""},
      {{"list", Write("plain.zip", "not an archive")}, 1, ""},
      {{"list", dir.File("missing.zip").string()}, 1, ""},
      {{"list"}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto result = RunTool(c.args, config.Path().string());
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out, c.out);
    // A failure has to be explained on the error stream, since standard output stays empty.
    if (c.status != 0) {
      EXPECT_FALSE(result.err.empty());
    }
  }
  EXPECT_NE(RunTool({"list", Write("plain2.zip", "not an archive")}, config.Path().string())
                .err.find("Invalid or unsupported ZIP file"),
            std::string::npos);
}

// Every command that reads a book opens a member by its path in the archive, and a ".zip" of one
// book as that book.
TEST_F(ArchiveToolTest, CommandsReadMembersAsTheFilesOutside) {
  const std::string fb2 =
      testing::FileBytes(std::filesystem::path(TOVIN_SAMPLES) / "clock-that-would-not-stop.fb2");
  std::string plain = Write("clock.fb2", fb2);
  std::string folders = Write("shelf.zip", BuildZip({{"a.txt", "a"}, {"dir/clock.fb2", fb2}}));
  std::string single = Write("clock.fb2.zip", BuildZip({{"clock.fb2", fb2}}));
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"paragraphs", "--attrs"},
        {"paragraphs", "--body", "1"},
        {"contents"},
        {"detect"},
        {"render", "--width", "300", "--height", "400", "--pages"}}) {
    SCOPED_TRACE(command[0]);
    // The path goes between the command and its options: render, path, then --width 300 and the
    // rest.
    auto run = [&](const std::string& path) {
      std::vector<std::string> args = {command[0], path};
      args.insert(args.end(), command.begin() + 1, command.end());
      return RunTool(args, config.Path().string());
    };
    auto outside = run(plain);
    // Stop here if the plain file fails, as its output is the yardstick for both archive paths.
    ASSERT_EQ(outside.status, 0) << outside.err;
    for (const std::string& path : {folders + "/dir/clock.fb2", single}) {
      SCOPED_TRACE(path);
      auto inside = run(path);
      EXPECT_EQ(inside.status, 0) << inside.err;
      EXPECT_EQ(inside.out, outside.out);
    }
  }
  // A member that is not in the archive fails like a missing file, with status 1.
  auto missing = RunTool({"paragraphs", folders + "/dir/none.fb2"}, config.Path().string());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("Can't open file"), std::string::npos);
}

}  // namespace
}  // namespace tovin
