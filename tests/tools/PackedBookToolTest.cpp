#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "fakes/PackedBookWriter.h"
#include "fakes/TempDir.h"
#include "tools/ToolFixture.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::FileBytes;
using testing::RunTool;

// A Russian text in windows-1251 with indented paragraphs, long enough for several records,
// blocks and pages.
std::string Source() {
  std::string text;
  for (int i = 0; i < 400; ++i)
    text +=
        "  \xd7\xe0\xf1\xfb \xed\xe5 \xee\xf1\xf2\xe0\xed\xe0\xe2\xeb\xe8\xe2\xe0\xeb\xe8\xf1\xfc, "
        "\xe8 \xe8\xf5 \xe7\xe0\xe2\xee\xe4\xe8\xeb\xe8 \xf1\xed\xee\xe2\xe0 " +
        std::to_string(i) + ".\r\n";
  return text;
}

// The same text in UTF-8, where every Russian letter is two bytes.
std::string InUtf8(const std::string& cp1251) {
  std::string text;
  for (char c : cp1251) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text.push_back(c);
      continue;
    }
    // The letters \xc0-\xff are U+0410-U+044F.
    const unsigned code = 0x410 + (byte - 0xC0u);
    text.push_back(static_cast<char>(0xC0 | code >> 6));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return text;
}

using PackedBookToolTest = testing::ToolFixture;

// Palm DOC and TCR books read, detect and render exactly as the text they were made from, in
// whichever code page the text detects as.
TEST_F(PackedBookToolTest, PackedBooksReadAsTheirText) {
  struct Case {
    const char* name;
    std::string text;
    const char* detected;
  };
  const Case cases[] = {
      {"windows-1251", Source(), "format 1 Indented first line\nencoding 1251 ANSI - Cyrillic\n"},
      // Its lines are longer than 80 bytes, which rules out indented paragraphs.
      {"utf-8", InUtf8(Source()), "format 0 Line per paragraph\nencoding 65001 UTF-8\n"},
  };
  auto run = [&](std::vector<std::string> args) {
    auto result = RunTool(args, config.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Invalid"), std::string::npos) << result.err;
    return result.out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plain = Write("book.txt", c.text);
    const std::string books[] = {Write("packed.pdb", testing::MakePalmDoc(c.text, 2)),
                                 Write("stored.pdb", testing::MakePalmDoc(c.text, 1)),
                                 Write("book.tcr", testing::MakeTcr(c.text))};
    const std::string detect = run({"detect", plain});
    EXPECT_EQ(detect, c.detected);
    const std::string paragraphs = run({"paragraphs", plain, "--attrs"});
    const std::string pages =
        run({"render", plain, "--width", "300", "--height", "200", "--pages"});
    run({"render", plain, "--width", "300", "--height", "200", "--page", "3", "--out",
         dir.File("plain.png").string()});
    for (const std::string& book : books) {
      SCOPED_TRACE(book);
      EXPECT_EQ(run({"detect", book}), detect);
      EXPECT_EQ(run({"paragraphs", book, "--attrs"}), paragraphs);
      EXPECT_EQ(run({"render", book, "--width", "300", "--height", "200", "--pages"}), pages);
      run({"render", book, "--width", "300", "--height", "200", "--page", "3", "--out",
           dir.File("packed.png").string()});
      EXPECT_EQ(FileBytes(dir.File("packed.png")), FileBytes(dir.File("plain.png")));
    }
  }
}

// A damaged book opens nothing: its reader's message, then the tool's; a database of another
// creator is plain text.
TEST_F(PackedBookToolTest, DamagedAndForeignDatabases) {
  std::string damaged = testing::MakePalmDoc(Source(), 1);
  // More database records than there are: the entry that would end the last text record is text.
  testing::PutBe16(damaged, 76, 200);
  const std::pair<std::string, const char*> cases[] = {
      {Write("bad.pdb", damaged), "Invalid or unsupported PDB file"},
      {Write("bad.tcr",
             "!!8-Bit!!\x05"
             "ab"),
       "Invalid or unsupported TCR file"},
  };
  for (const auto& [book, message] : cases) {
    SCOPED_TRACE(book);
    for (const char* command : {"paragraphs", "detect"}) {
      auto result = RunTool({command, book}, config.Path());
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
      EXPECT_NE(result.err.find("Can't open file '" + book + "'"), std::string::npos) << result.err;
    }
  }

  std::string foreign =
      testing::PalmDatabase({testing::PalmDocHeader(1, 4, 1, 4096), "text"}, "TEXt", "BOOK");
  auto result = RunTool({"paragraphs", Write("foreign.pdb", foreign)}, config.Path());
  EXPECT_EQ(result.err.find("Invalid"), std::string::npos) << result.err;
  EXPECT_NE(result.out.find("BOOK"), std::string::npos);
}

}  // namespace
}  // namespace tovin
