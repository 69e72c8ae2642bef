/*
 * Runs "contents" and "paragraphs" on one FictionBook fixture and checks the headings and the
 * separate bodies of the book. Both tests only read the fixture, and each has its own config
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/TempDir.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

const std::string kTale = (std::filesystem::path(TOVIN_FIXTURES) / "fb2" / "tale.fb2").string();

TEST(FictionBookToolTest, ContentsListsHeadingsWithTheirTitles) {
  testing::TempDir config;
  auto result = testing::RunTool({"contents", kTale}, config.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  // A heading's line has its nesting level, its position and its title. The third number of the
  // position is the body, so the last heading belongs to the notes, body 1.
  EXPECT_EQ(result.out, "0 4,0,0 |Chapter One|\n1 9,0,0 |Part A|\n0 1,0,1 |1|\n");
  EXPECT_EQ(testing::RunTool({"contents"}, config.Path()).status, 2);
}

TEST(FictionBookToolTest, ParagraphsOfEveryBody) {
  testing::TempDir config;
  auto notes = testing::RunTool({"paragraphs", kTale, "--body", "1"}, config.Path());
  ASSERT_EQ(notes.status, 0) << notes.err;
  EXPECT_TRUE(notes.out.starts_with("body 1 notes paragraphs 4 chars 25\n")) << notes.out;
  EXPECT_NE(notes.out.find("|The note text goes here.|"), std::string::npos);
  auto description = testing::RunTool({"paragraphs", kTale, "--body", "2"}, config.Path());
  EXPECT_TRUE(description.out.starts_with("body 2 #Description paragraphs 6")) << description.out;
  // The description is the last body, number 2, so 3 is out of range and a usage error.
  EXPECT_EQ(testing::RunTool({"paragraphs", kTale, "--body", "3"}, config.Path()).status, 2);
}

}  // namespace
}  // namespace tovin
