/*
 * Fills the bookmark records through the settings command, then checks how they are listed and
 * exported. The runs share the config folder, which is how records written by Set reach the later
 * command. Export needs something to export and a target that is a regular file or does not exist
 * yet; otherwise it fails with status 1.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "fakes/TempDir.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::RunTool;

class BookmarksToolTest : public ::testing::Test {
 protected:
  // The key is appended as it stands, so a subkey needs its leading backslash and an empty key
  // means Bookmarks itself. A failed assertion ends just this helper, and the test goes on.
  void Set(const std::string& key, const std::string& name, const std::string& value) {
    ASSERT_EQ(
        RunTool({"settings", "--set", kBookmarks + key, name, "SZ", value}, config.Path()).status,
        0);
  }
  const std::string kBookmarks = "Software\\Tovin\\tovin-reader\\Bookmarks";
  testing::TempDir config;
};

TEST_F(BookmarksToolTest, ListsRecordsAsTheReaderReadsThem) {
  // The stored name is listed as 50%.txt, with %0025 standing for the percent sign.
  Set("", "50%0025.txt", "1,12,100,200,/b/50%.txt");
  Set("\\50%0025.txt", "", "7,12");
  // Missing numbers read as 0, so 7,12 gives 7,12,0. Here the third field is already the note,
  // which makes the bookmark 10,5,0. Entries that can't be read are left out without ending the
  // list.
  Set("\\50%0025.txt", "0", "10,5,3 little pigs");
  Set("\\50%0025.txt", "1", "unreadable");
  Set("\\50%0025.txt", "2", "11,0,1,two\\r\\nlines");
  Set("", "no-subkey.fb2", "4,-1,1,2,/c/no-subkey.fb2");
  Set("", "junk", "not a record");

  auto list = RunTool({"bookmarks"}, config.Path());
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out,
            "50%.txt\t1\t12\t7,12,0\t/b/50%.txt\n"
            "\tbookmark 10,5,0\t3 little pigs\n"
            "\tbookmark 11,0,1\ttwo\\r\\nlines\n"
            "no-subkey.fb2\t4\t-1\t0,0,0\t/c/no-subkey.fb2\n");
  EXPECT_EQ(RunTool({"bookmarks", "extra"}, config.Path()).status, 2);
}

TEST_F(BookmarksToolTest, ExportsToTheNamedFile) {
  testing::TempDir out;
  auto missing = RunTool({"export-bookmarks", out.File("none.txt")}, config.Path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot export"), std::string::npos);
  EXPECT_EQ(RunTool({"export-bookmarks"}, config.Path()).status, 2);

  Set("", "a.txt", "1,12,100,200,/b/a.txt");
  Set("\\a.txt", "", "1,2,0");
  Set("\\a.txt", "0", "3,4,0,note");
  ASSERT_EQ(RunTool({"export-bookmarks", out.File("b.txt")}, config.Path()).status, 0);
  std::ifstream in(out.File("b.txt"), std::ios::binary);
  // After a UTF-8 byte order mark, the reading position is marked with a leading minus and the
  // bookmark with a leading space.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "\xEF\xBB\xBF-1,2,0,a.txt\r\n 3,4,0,note\r\n");
}

TEST_F(BookmarksToolTest, ExportsOnlyToARegularOrNewFile) {
  Set("", "a.txt", "1,12,100,200,/b/a.txt");
  Set("\\a.txt", "", "1,2,0");
  testing::TempDir out;
  std::string fifo = out.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // With a reader on the FIFO the export could write; without one it would block.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto result = RunTool({"export-bookmarks", fifo}, config.Path());
  char byte = 0;
  // Zero means end of file: the tool wrote nothing and holds no writing end.
  EXPECT_EQ(read(reader, &byte, 1), 0);
  close(reader);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot export"), std::string::npos);
  // With the reader closed, a blocking open for writing would hang, so the refusal must come
  // before it.
  EXPECT_EQ(RunTool({"export-bookmarks", fifo}, config.Path()).status, 1);
  EXPECT_EQ(RunTool({"export-bookmarks", "/dev/null"}, config.Path()).status, 1);
  EXPECT_EQ(RunTool({"export-bookmarks", out.Path()}, config.Path()).status, 1);
}

TEST_F(BookmarksToolTest, AnExportWithoutRecordsLeavesAnExistingFileAsItWas) {
  testing::TempDir out;
  { std::ofstream(out.File("kept.txt")) << "earlier export"; }
  EXPECT_EQ(RunTool({"export-bookmarks", out.File("kept.txt")}, config.Path()).status, 1);
  std::ifstream in(out.File("kept.txt"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier export");
}

}  // namespace
}  // namespace tovin
