#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "tools/ToolFixture.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::RunTool;

const std::filesystem::path kFixtures = std::filesystem::path(TOVIN_FIXTURES);

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using MobiToolTest = testing::ToolFixture;

// Every command of the tool that reads a book reads MOBI and AZW3 books, also inside a ZIP
// archive: the format detected, the contents, where Find stops, the lines of the first page
// (the cover first) and the picture of a page.
TEST_F(MobiToolTest, EveryCommandReadsMobiBooks) {
  auto run = [&](std::vector<std::string> args) {
    auto result = RunTool(args, config.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
  };
  const std::string zipped =
      Write("books.zip",
            testing::BuildZip({{"shelf/tale.azw3", Slurp(kFixtures / "mobi" / "tale.azw3")}}));
  const std::string books[] = {(kFixtures / "mobi" / "tale-old.mobi").string(),
                               (kFixtures / "mobi" / "tale.azw3").string(),
                               zipped + "/shelf/tale.azw3"};
  for (const std::string& book : books) {
    SCOPED_TRACE(book);
    EXPECT_EQ(run({"detect", book}).substr(0, 13), "format 9 MOBI");
    const std::string contents = run({"contents", book});
    for (const char* title : {"|First Chapter|", "|A Smaller Part|", "|Second Chapter|"})
      EXPECT_NE(contents.find(title), std::string::npos) << contents;
    EXPECT_NE(run({"paragraphs", book}).find("|Second Chapter|"), std::string::npos);
    EXPECT_NE(run({"find", book, "thirteen"}).find("matches 1\n"), std::string::npos);
    // The first page opens on the cover picture, the title after it.
    const std::string lines = run({"lines", book, "--width", "300", "--height", "600"});
    EXPECT_EQ(lines.substr(0, 18), "0 0 16 0,0,0 0 | |") << lines;
    EXPECT_NE(lines.find("|The Clock Tower|"), std::string::npos) << lines;
    const std::filesystem::path page = dir.File("page.png");
    std::filesystem::remove(page);
    run({"render", book, "--width", "300", "--height", "400", "--out", page.string()});
    EXPECT_TRUE(std::filesystem::file_size(page) > 0);
  }
}

}  // namespace
}  // namespace tovin
