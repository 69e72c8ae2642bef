/*
 * Runs the highlights command on a small FictionBook and checks what it prints and its exit
 * status. The fixture writes the book into one temporary folder and gives the tool another for its
 * configuration, so a highlight added by one run is there for the later runs of the same test.
 * Positions count paragraphs and characters of the book's text, so a change to its wording or
 * structure moves the expected results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fakes/TempDir.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::RunTool;

constexpr const char* kTale =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">"
    "<description><title-info><author><first-name>Ann</first-name><last-name>Teller</last-name>"
    "</author><book-title>Two Rooms</book-title></title-info></description><body>"
    "<section><title><p>The Hall</p></title><p>A long hall with a door.</p></section>"
    "<section><title><p>The Kitchen</p></title><p>Bread &amp; \"salt\" on a table.</p></section>"
    "</body></FictionBook>";

class HighlightsToolTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(book) << kTale; }
  testing::ToolResult Run(std::vector<std::string> args) {
    return RunTool(args, config.Path().string());
  }
  testing::TempDir config;
  testing::TempDir books;
  // Must stay declared after books, which its initialiser uses: members are initialised in order
  // of declaration.
  std::string book = books.File("rooms.fb2").string();
};

TEST_F(HighlightsToolTest, AddsListsExportsAndDeletes) {
  // Paragraph 1 is the title of the hall, 3 its text, 5 the kitchen's title, 7 its text.
  ASSERT_EQ(Run({"highlights", book, "--add", "3,2", "3,11", "--note", "first\\nnote"}).status, 0);
  // The end is exclusive: 7,0 to 7,5 takes characters 0 to 4, the word Bread. The colour given as
  // Pink is listed as pink; the highlight added before names none and is listed as yellow.
  ASSERT_EQ(Run({"highlights", book, "--add", "7,0,0", "7,5,0", "--colour", "Pink"}).status, 0);
  auto list = Run({"highlights", book});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out,
            "3,2,0 3,11,0 yellow |long hall| |first\\nnote|\n"
            "7,0,0 7,5,0 pink |Bread| ||\n");

  // The note was given with a backslash and an n. The listing keeps it so, on one line, while
  // Markdown gets a real line break and HTML a br element.
  auto md = Run({"highlights", book, "--format", "md"});
  EXPECT_EQ(md.out,
            "# Two Rooms\n\n*Ann Teller*\n\n"
            "## The Hall\n\n> long hall\n\nfirst\nnote\n\n"
            "## The Kitchen\n\n> Bread\n\n");
  auto html = Run({"highlights", book, "--format", "html"});
  EXPECT_NE(html.out.find("<h2>The Kitchen</h2>\n<blockquote class=\"pink\">Bread</blockquote>"),
            std::string::npos);
  EXPECT_NE(html.out.find("<p class=\"note\">first<br>note</p>"), std::string::npos);
  auto txt = Run({"highlights", book, "--format", "txt"});
  // The 22 characters are the whole head: 10 of the title line, 11 of the author line and 1 of the
  // empty line.
  EXPECT_EQ(txt.out.substr(0, 22), "Two Rooms\nAnn Teller\n\n");

  // The start position is enough to name a highlight. Deleting it again finds nothing and gives 1,
  // not the 2 of a usage error.
  ASSERT_EQ(Run({"highlights", book, "--delete", "3,2,0"}).status, 0);
  EXPECT_EQ(Run({"highlights", book}).out, "7,0,0 7,5,0 pink |Bread| ||\n");
  EXPECT_EQ(Run({"highlights", book, "--delete", "3,2,0"}).status, 1);
}

// A highlight across a table reads as copied text does: its cells apart by tabs, its rows by
// line ends.
TEST_F(HighlightsToolTest, AHighlightAcrossATableReadsItsCellsApartByTabs) {
  std::ofstream(book) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook "
                         "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body><section>"
                         "<table><tr><td>Day</td><td>Sky</td></tr><tr><td>Monday</td><td>Storm"
                         "</td></tr></table></section></body></FictionBook>";
  // Paragraph 1 is the first cell, 4 the last.
  ASSERT_EQ(Run({"highlights", book, "--add", "1,0", "4,5"}).status, 0);
  EXPECT_EQ(Run({"highlights", book}).out, "1,0,0 4,5,0 yellow |Day\\tSky\\nMonday\\tStorm| ||\n");
}

TEST_F(HighlightsToolTest, AllBooksExportEvenWhenABookIsGone) {
  ASSERT_EQ(Run({"highlights", book, "--add", "7,0", "7,5", "--note", "salt"}).status, 0);
  std::string gone = books.File("gone.fb2").string();
  // The copy has the same title and text, so its path is what tells the two books apart.
  std::filesystem::copy_file(book, gone);
  ASSERT_EQ(Run({"highlights", gone, "--add", "3,0", "3,6"}).status, 0);
  std::filesystem::remove(gone);
  auto all = Run({"highlights", "--all", "--format", "md"});
  EXPECT_EQ(all.status, 0);
  EXPECT_NE(all.out.find("# Two Rooms\n\n*Ann Teller*\n\n## The Kitchen\n\n> Bread\n\nsalt\n"),
            std::string::npos);
  // The lost book keeps its highlight under its full path, without the text it no longer has.
  EXPECT_NE(all.out.find("# " + gone + "\n\n> \n"), std::string::npos);
}

TEST_F(HighlightsToolTest, BadArgumentsAreUsageErrors) {
  // Among these are a range that ends where it starts, an export of all books without a format,
  // and an option of the export combined with a delete.
  const std::vector<std::vector<std::string>> bad = {
      {"highlights"},
      {"highlights", "--all"},
      {"highlights", "--all", "--format", "pdf"},
      {"highlights", book, "--add", "1,2"},
      {"highlights", book, "--add", "x", "1,2"},
      {"highlights", book, "--add", "1,2,0", "1,2,0"},
      {"highlights", book, "--add", "1,2,0", "1,5,1"},
      {"highlights", book, "--add", "1,2", "1,5", "--colour", "purple"},
      {"highlights", book, "--delete", "1,2", "--format", "md"},
      {"highlights", book, "other"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.size());
    EXPECT_EQ(Run(args).status, 2);
  }
  // Nothing of those was written.
  EXPECT_EQ(Run({"highlights", book}).out, "");
}

}  // namespace
}  // namespace tovin
