/*
 * Drives the info, detect and paragraphs commands over small books, some written byte by byte, and
 * compares what they print. Exit status 0 means success, 1 a book that can't be opened and 2 a
 * wrong argument. Runs within a test share the config folder, so a setting stored by one is seen
 * by the next, while book files go to dir.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/CodePages.h"
#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "tools/ToolFixture.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::RunTool;

using BookToolTest = testing::ToolFixture;

// The About box's file information, at the position the book's record keeps.
TEST_F(BookToolTest, InfoPrintsTheFileInformationOfTheAboutBox) {
  const std::string tale = Write("tale.txt", "one\ntwo\nthree\nfour\n");
  const std::string shelf =
      Write("shelf.zip", testing::BuildZip({{"in/tale.txt", "one\ntwo\n", false}}));
  // The record is keyed by the bare file name, so the one entry 2,1,0 gives Position 2:1 both for
  // the loose file and for the archive member of the same name.
  ASSERT_EQ(RunTool({"settings", "--set", "Bookmarks\\tale.txt", "", "SZ", "2,1,0"}, config.Path())
                .status,
            0);
  // What follows the last line break counts as a paragraph even when empty, so four lines make 5.
  // The size is in bytes, 4 + 4 + 6 + 5 = 19, and for the member it is the text's own 8, not the
  // archive's.
  struct Case {
    std::string path;
    std::string out;
  } cases[] = {
      {tale,
       "File: " + tale +
           "\nSize: 19 byte(s), 5 paragraph(s)\n\n"
           "Format: Auto, detected: Line per paragraph\nEncoding: Auto, detected: ANSI - Latin I\n"
           "Compression: None\n\nPosition: 2:1\n"},
      {shelf + "/in/tale.txt",
       "File: " + shelf +
           "/in/tale.txt\nSize: 8 byte(s), 3 paragraph(s)\n\n"
           "Format: Auto, detected: Line per paragraph\nEncoding: Auto, detected: ANSI - Latin I\n"
           "Compression: ZIP, stored\n\nPosition: 2:1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto result = RunTool({"info", c.path}, config.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
  EXPECT_EQ(RunTool({"info", dir.File("none.txt").string()}, config.Path()).status, 1);
  EXPECT_EQ(RunTool({"info"}, config.Path()).status, 2);
}

// A MOBI book's file information names how its header says the text is compressed.
TEST_F(BookToolTest, InfoNamesAMobiBooksCompression) {
  const std::filesystem::path mobi = std::filesystem::path(TOVIN_FIXTURES) / "mobi";
  // The line is searched for with the line breaks on both sides, so a longer value on that line
  // does not match.
  struct Case {
    const char* book;
    const char* line;
  } cases[] = {
      {"tale.azw3", "\nCompression: PalmDOC\n"},
      {"tale-old.mobi", "\nCompression: PalmDOC\n"},
      {"tale-plain.azw3", "\nCompression: None\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book);
    auto result = RunTool({"info", (mobi / c.book).string()}, config.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Format: Auto, detected: MOBI\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(c.line), std::string::npos) << result.out;
  }
}

TEST_F(BookToolTest, DetectNamesFormatAndCodePage) {
  struct Case {
    std::string bytes;
    std::string out;
  };
  // Line ends decide between formats 0 and 2: the first sample breaks lines with \n, the second
  // with \r. For XML and PNG the code page stays at Auto, -1. The PNG sample is just the 8-byte
  // signature, which is enough to recognise it.
  const Case cases[] = {
      {"\xcf\xf0\xe8\xe2\xe5\xf2, \xea\xe0\xea "
       "\xe4\xe5\xeb\xe0?\n\xcd\xee\xf0\xec\xe0\xeb\xfc\xed\xee.\n",
       "format 0 Line per paragraph\nencoding 1251 ANSI - Cyrillic\n"},
      {"\xf0\xd2\xc9\xd7\xc5\xd4, \xcb\xc1\xcb "
       "\xc4\xc5\xcc\xc1?\r\xee\xcf\xd2\xcd\xc1\xcc\xd8\xce\xcf.\r",
       "format 2 MAC Line per paragraph\nencoding 20866 Russian - KOI8\n"},
      {"Plain English, nothing more.\n",
       "format 0 Line per paragraph\nencoding 1252 ANSI - Latin I\n"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>", "format 4 XML\nencoding -1 Auto\n"},
      {std::string("\x89PNG\r\n\x1A\n", 8), "format 5 PNG\nencoding -1 Auto\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    auto result = RunTool({"detect", Write("book", c.bytes)}, config.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
}

// A name in windows-1251 bytes, as books unpacked from old archives have: the tool opens it.
TEST_F(BookToolTest, BooksWhoseNamesAreNotUtf8Open) {
  const std::string book = Write("\xD7\xE0\xF1\xFB.txt", "Plain English, nothing more.\n");
  auto detect = RunTool({"detect", book}, config.Path());
  EXPECT_EQ(detect.status, 0) << detect.err;
  EXPECT_EQ(detect.out, "format 0 Line per paragraph\nencoding 1252 ANSI - Latin I\n");
  auto paragraphs = RunTool({"paragraphs", book}, config.Path());
  EXPECT_EQ(paragraphs.status, 0) << paragraphs.err;
  EXPECT_NE(paragraphs.out.find("|Plain English, nothing more.|"), std::string::npos);
  // A name that names nothing is shown with replacement characters.
  auto missing = RunTool({"detect", dir.File("\xD7\xE0.txt").string()}, config.Path());
  EXPECT_EQ(missing.status, 1);
  // The bytes D7 and E0 do not form valid UTF-8 here, so each is shown as U+FFFD, which is EF BF
  // BD in UTF-8.
  EXPECT_NE(missing.err.find("\xEF\xBF\xBD\xEF\xBF\xBD.txt'"), std::string::npos) << missing.err;
}

// The Russian sample of the shelf, in each Cyrillic code page the reader tells apart.
TEST_F(BookToolTest, DetectTellsTheCyrillicCodePagesApart) {
  std::filesystem::path shelf =
      std::filesystem::path(TOVIN_FIXTURES).parent_path().parent_path() / "samples";
  std::ifstream in(shelf / "chasovshchik-cp1251.txt", std::ios::binary);
  std::string cp1251((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that fails to open reads as empty, so this stops the test before it recodes nothing.
  ASSERT_GT(cp1251.size(), 1024u);
  const ByteToWide& from = *ByteTable(FindCodePage(1251));
  const std::pair<int, const char*> pages[] = {{1251, "ANSI - Cyrillic"},
                                               {20866, "Russian - KOI8"},
                                               {866, "OEM - Russian"},
                                               {28595, "ISO 8859-5 Cyrillic"}};
  for (auto [number, name] : pages) {
    SCOPED_TRACE(number);
    const ByteToWide& to = *ByteTable(FindCodePage(number));
    std::string text;
    // Recodes byte by byte: the 1251 table gives the character, and its index in the target table
    // is the new byte. A character the target lacks becomes a question mark. The cast matters, as
    // a plain char above 0x7F may be negative and would index before the table.
    for (char byte : cp1251) {
      char16_t unit = from[static_cast<std::uint8_t>(byte)];
      auto found = std::find(to.begin(), to.end(), unit);
      text.push_back(found == to.end() ? '?' : static_cast<char>(found - to.begin()));
    }
    auto result = RunTool({"detect", Write("sample.txt", text)}, config.Path());
    EXPECT_EQ(result.out, "format 0 Line per paragraph\nencoding " + std::to_string(number) + " " +
                              name + "\n");
  }
}

TEST_F(BookToolTest, ParagraphsListsWhatTheTextFileGives) {
  std::string book = Write("a.txt", "Title\n\n \\tab\there\x01\n");
  auto result = RunTool({"paragraphs", book, "--encoding", "1252"}, config.Path());
  EXPECT_EQ(result.status, 0) << result.err;
  // A line starts with the paragraph's number, start and length. Line breaks take up no position,
  // so the starts run 0, 5, 5, 14. In paragraph 2 the leading space and the \x01 are gone, the tab
  // is a space, and the backslash is doubled in print only: the length 9 counts it once.
  EXPECT_EQ(result.out,
            "body 0 Main paragraphs 4 chars 14\n"
            "0 0 5 0x00 0 0 3 |Title|\n"
            "1 5 0 0x00 0 0 0 ||\n"
            "2 5 9 0x00 0 0 3 |\\\\tab here|\n"
            "3 14 0 0x00 0 0 0 ||\n");

  // Format 2 breaks paragraphs at \r, so the \n between a and b turns into a space and gives 3
  // characters. With --attrs there is one group of four digits per character.
  result = RunTool({"paragraphs", Write("b.txt", "a\nb\r c"), "--format", "2", "--attrs"},
                   config.Path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "body 0 Main paragraphs 2 chars 4\n"
            "0 0 3 0x00 0 0 3 |a b|\n"
            "  attrs 0000 0000 0000\n"
            "1 3 1 0x00 0 0 3 |c|\n"
            "  attrs 0000\n");

  // A picture is listed as one paragraph of 32 spaces, so 32 attribute groups are expected,
  // followed by a line for the item.
  result = RunTool({"paragraphs", Write("p.png", std::string("\x89PNG\r\n\x1A\n", 8)), "--attrs"},
                   config.Path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(
      result.out,
      "body 0 Main paragraphs 1 chars 32\n"
      "0 0 32 0x40 0 0 0 |                                |\n"
      "  attrs" +
          [] {
            std::string s;
            for (int i = 0; i < 32; ++i) s += " 0000";
            return s;
          }() +
          "\n  item 0 32 1\n");
}

TEST_F(BookToolTest, BadBooksAndArguments) {
  std::string book = Write("a.txt", "text");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Reading plain text as format 4 is a failure to open, as are a folder and a path that goes on
  // below a plain file. A text file has just body 0, so --body 1 is refused as a wrong argument.
  const Case cases[] = {
      {{"detect", dir.File("missing.txt").string()}, 1, "Can't open file '"},
      {{"paragraphs", dir.Path().string()}, 1, "Can't open file '"},
      {{"paragraphs", book + "/inside.txt"}, 1, "Can't open file '"},
      {{"paragraphs", book, "--format", "4"}, 1, "Can't open file '"},
      {{"detect"}, 2, "needs FILE"},
      {{"paragraphs"}, 2, "needs BOOK"},
      {{"paragraphs", book, "--encoding", "12345"}, 2, "no code page 12345"},
      {{"paragraphs", book, "--format"}, 2, "needs a value"},
      {{"paragraphs", book, "--format", "9"}, 2, "unknown format 9"},
      {{"paragraphs", book, "--format", "-2"}, 2, "unknown format -2"},
      {{"paragraphs", book, "--body", "x"}, 2, "needs a number"},
      {{"paragraphs", book, "--body", "1"}, 2, "no body 1"},
      {{"paragraphs", book, "--bogus"}, 2, "unknown argument"},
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
