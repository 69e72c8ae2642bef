/*
 * Checks the library command, which keeps a list of books between runs, and the thumbnail command,
 * which writes a book's cover as a PNG. The tests write their books into the fixture's folder and
 * pass the same configuration folder to each run, so a book added by one run can be listed or
 * removed by the next.
 */
#include <gtest/gtest.h>

#include "fakes/ZipBuilder.h"
#include "tools/ToolFixture.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::RunTool;

class LibraryToolTest : public testing::ToolFixture {};

TEST_F(LibraryToolTest, AddsListsAndRemovesBooks) {
  const std::string folder = dir.Path().string();
  Write("tale.fb2",
        "<?xml version='1.0'?><FictionBook><description><title-info><author><first-name>Anna"
        "</first-name><last-name>Teller</last-name></author><book-title>The Tale</book-title>"
        "<sequence name='Tales' number='2'/></title-info></description><body/></FictionBook>");
  Write("notes.txt", "some notes\n");
  Write("pack.zip", testing::BuildZip({{"in/more.txt", "more\n"}}));

  // One folder gives three books: the FictionBook, the text file and the text inside the archive,
  // which is listed under the archive's path with its own path after it.
  auto added = RunTool({"library", "--add", folder}, config.Path().string());
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "3 books added\n");
  auto list = RunTool({"library", "--list"}, config.Path().string());
  EXPECT_EQ(list.status, 0);
  // The rows follow the title, not the path: more.txt comes before notes.txt although pack.zip
  // sorts after it. A text file has no title of its own and shows its file name.
  EXPECT_EQ(list.out, "TXT 0% |more.txt|||" + folder + "/pack.zip/in/more.txt|\n" +
                          "TXT 0% |notes.txt|||" + folder + "/notes.txt|\n" +
                          "FB2 0% |The Tale|Anna Teller|Tales 2|" + folder + "/tale.fb2|\n");
  // JSON keeps the series and its number in separate fields, where the plain listing joins them as
  // Tales 2.
  auto json = RunTool({"library", "--list", "--json"}, config.Path().string());
  EXPECT_NE(json.out.find("{\"format\":\"FB2\",\"readable\":true,\"progress\":0,\"title\":"
                          "\"The Tale\",\"authors\":[\"Anna Teller\"],\"series\":\"Tales\","
                          "\"number\":\"2\",\"language\":\"\",\"path\":\"" +
                          folder + "/tale.fb2\",\"lastRead\":0}\n"),
            std::string::npos)
      << json.out;

  EXPECT_EQ(RunTool({"library", "--remove", folder + "/notes.txt"}, config.Path().string()).status,
            0);
  auto again = RunTool({"library", "--remove", folder + "/notes.txt"}, config.Path().string());
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "No book '" + folder + "/notes.txt' in the library\n");
  // A rescan at the next listing does not bring back what was removed.
  list = RunTool({"library"}, config.Path().string());
  EXPECT_EQ(list.out.find("notes.txt"), std::string::npos);

  // A folder that does not exist is a failure, 1; an unknown option is a usage error, 2.
  EXPECT_EQ(RunTool({"library", "--add", folder + "/none"}, config.Path().string()).status, 1);
  EXPECT_EQ(RunTool({"library", "--bogus"}, config.Path().string()).status, 2);
}

// What a file manager's thumbnailer entry runs: the cover fitted into the size asked.
TEST_F(LibraryToolTest, ThumbnailsFitTheSizeAsked) {
  const std::string book = std::string(TOVIN_SAMPLES) + "/clock-that-would-not-stop.fb2";
  const std::string out = dir.File("cover.png").string();
  // File managers hand a zipped FictionBook as the archive.
  const std::string zipped =
      Write("tale.fb2.zip", testing::BuildZip({{"tale.fb2", testing::FileBytes(book)}}));
  for (const std::string& input : {book, zipped}) {
    SCOPED_TRACE(input);
    auto made = RunTool({"thumbnail", input, out, "--size", "64"}, config.Path().string());
    EXPECT_EQ(made.status, 0) << made.err;
    const std::string png = testing::FileBytes(out);
    ASSERT_GE(png.size(), 24u);
    // A PNG has 8 bytes of signature and 4 of chunk length before the name IHDR at offset 12;
    // width and height follow as big-endian 32-bit numbers, here 0x40, which is 64. The length 12
    // is passed because the literal contains zero bytes, at the first of which the string would
    // otherwise end.
    EXPECT_EQ(png.substr(12, 12), std::string("IHDR\0\0\0\x40\0\0\0\x40", 12));
    // Without this the second pass could read the picture left by the first.
    std::filesystem::remove(out);
  }

  auto none = RunTool({"thumbnail", Write("a.txt", "text\n"), out}, config.Path().string());
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "No cover in '" + dir.File("a.txt").string() + "'\n");
  EXPECT_EQ(RunTool({"thumbnail", book, out, "--size", "0"}, config.Path().string()).status, 2);
}

}  // namespace
}  // namespace tovin
