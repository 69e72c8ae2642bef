/*
 * Runs the find command on a small text book and checks the matches it lists and its exit status.
 * A search without matches still succeeds with 0; 2 is for wrong arguments and 1 for a book that
 * can't be opened.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fakes/TempDir.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::RunTool;

class FindToolTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    std::ofstream(dir.File("book.txt"), std::ios::binary) << text;
    return dir.File("book.txt").string();
  }
  testing::TempDir dir;
  testing::TempDir config;
};

TEST_F(FindToolTest, ListsMatchesAsFindNextReachesThem) {
  const std::string book = Write("abababab\nABAB split ab\nab\n");
  // The search goes on behind a match, so abab in abababab is found at 0 and 4 but not at 2. Case
  // is ignored unless --match-case is given, and a match can't run across a paragraph end.
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"abab"}, "0,0,0\n0,4,0\n1,0,0\nmatches 3\n"},
      {{"abab", "--match-case"}, "0,0,0\n0,4,0\nmatches 2\n"},
      {{"AB", "--match-case"}, "1,0,0\n1,2,0\nmatches 2\n"},
      {{"b\nab"}, "matches 0\n"},
      {{"zebra"}, "matches 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    std::vector<std::string> args{"find", book};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = RunTool(args, config.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
}

TEST_F(FindToolTest, BadArgumentsAreUsageErrors) {
  const std::string book = Write("tick\n");
  // In order: no text, an empty text, --body without its value, a body the book lacks and an
  // unknown option.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"find", book},
                                               {"find", book, ""},
                                               {"find", book, "x", "--body"},
                                               {"find", book, "x", "--body", "3"},
                                               {"find", book, "x", "--whole"}}) {
    const auto result = RunTool(args, config.Path());
    EXPECT_EQ(result.status, 2) << result.out;
  }
  EXPECT_EQ(RunTool({"find", dir.File("missing.txt").string(), "x"}, config.Path()).status, 1);
}

}  // namespace
}  // namespace tovin
