/*
 * Runs the tool's render command in child processes over a generated text book and checks exit
 * statuses, messages and the images written. Render() builds the common command line, RunTool()
 * executes it, and PngSize() and FileBytes() examine the results. The runs of one test share one
 * settings folder, while the fixture gives each test new folders and a new book.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/TempDir.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::FileBytes;
using testing::RunTool;

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const std::string& png) {
  // Reads four bytes, highest first. The casts stop bytes from 0x80 up being sign-extended where
  // char is signed; 00 00 01 40 gives 256 + 64 = 320.
  auto number = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  // The last byte read below is 20 + 3 = 23, hence at least 24 bytes. Shorter or foreign data
  // gives 0 x 0, which matches no expected size.
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  // Eight signature bytes, four of chunk length and four of chunk type come before the width.
  return {number(16), number(20)};
}

class RenderToolTest : public ::testing::Test {
 protected:
  // The stream closes when the constructor ends, so the whole text is on disk before a test starts
  // the tool.
  RenderToolTest() {
    std::ofstream out(book);
    for (int i = 0; i < 60; ++i)
      out << "Paragraph " << i << ": the clock would not stop, so they wound it again.\n";
  }
  std::vector<std::string> Render(std::vector<std::string> extra) {
    std::vector<std::string> args = {"render", book.string(), "--width", "320", "--height", "200"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  testing::TempDir config;
  testing::TempDir work;
  // Initialised from work, so it must stay declared after it.
  std::filesystem::path book = work.File("clock.txt");
};

TEST_F(RenderToolTest, ListsPageStartsAndRendersEachPage) {
  auto pages = RunTool(Render({"--pages"}), config.Path());
  ASSERT_EQ(pages.status, 0) << pages.err;
  std::vector<std::string> starts;
  std::istringstream lines(pages.out);
  // One start position a line; getline drops the newline, so an entry can go straight back to the
  // tool as the --pos argument.
  for (std::string line; std::getline(lines, line);) starts.push_back(line);
  ASSERT_GT(starts.size(), 3u);
  EXPECT_EQ(starts[0], "0,0,0");
  // Page 3 reached by paging equals page 3 started at its position.
  const auto byPage = work.File("page3.png"), byPos = work.File("pos3.png");
  // --page counts from 1 and the vector from 0, so page 3 begins at starts[2].
  ASSERT_EQ(RunTool(Render({"--page", "3", "--out", byPage.string()}), config.Path()).status, 0);
  ASSERT_EQ(RunTool(Render({"--pos", starts[2], "--out", byPos.string()}), config.Path()).status,
            0);
  const std::string png = FileBytes(byPage);
  // Without this check two equally empty files would pass the comparison that follows.
  EXPECT_EQ(PngSize(png), (std::pair<int, int>{320, 200}));
  EXPECT_EQ(png, FileBytes(byPos));
  // Past the last page.
  auto beyond = RunTool(Render({"--page", std::to_string(starts.size() + 1), "--out",
                                work.File("none.png").string()}),
                        config.Path());
  EXPECT_EQ(beyond.status, 1);
  EXPECT_NE(beyond.err.find("has only " + std::to_string(starts.size()) + " pages"),
            std::string::npos);
}

TEST_F(RenderToolTest, RotatedAndColumnPagesKeepTheWindowSize) {
  const auto out = work.File("turned.png");
  auto result =
      RunTool(Render({"--rotate", "900", "--columns", "2", "--out", out.string()}), config.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(PngSize(FileBytes(out)), (std::pair<int, int>{320, 200}));
  // Turned a quarter, the page is 200 pixels wide and 320 high: its lines break elsewhere.
  auto upright = RunTool(Render({"--pages"}), config.Path());
  auto turned = RunTool(Render({"--rotate", "900", "--pages"}), config.Path());
  EXPECT_NE(turned.out, upright.out);
}

// All three runs share config, so a record made by either of the first two would show up in the
// bookmarks list.
TEST_F(RenderToolTest, LookingAtABookLeavesTheBookRecordsAlone) {
  ASSERT_EQ(RunTool(Render({"--pages"}), config.Path()).status, 0);
  ASSERT_EQ(RunTool({"contents", book.string()}, config.Path()).status, 0);
  EXPECT_EQ(RunTool({"bookmarks"}, config.Path()).out, "");
}

TEST_F(RenderToolTest, BadArguments) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 2 means the arguments were refused. The last case has valid arguments and fails on
  // opening the file, so it ends with 1.
  const Case cases[] = {
      {{"render"}, 2, "needs a BOOK"},
      {{"render", book.string(), "--out", "x.png"}, 2, "needs --width and --height"},
      {Render({}), 2, "--out PAGE.png or --pages"},
      {Render({"--rotate", "450", "--pages"}), 2, "--rotate"},
      {Render({"--columns", "5", "--pages"}), 2, "--columns needs a number from 1 to 4"},
      {Render({"--pos", "1,2", "--pages"}), 2, "--pos takes"},
      {Render({"--page", "0", "--pages"}), 2, "--page"},
      {Render({"--shade", "--pages"}), 2, "unknown option '--shade'"},
      {{"render", work.File("missing.txt").string(), "--width", "9", "--height", "9", "--pages"},
       1,
       "Can't open file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto result = RunTool(c.args, config.Path());
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace tovin
