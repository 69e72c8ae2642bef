#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/TempDir.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::RunTool;

// A newline at the end of the text adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class LinesToolTest : public ::testing::Test {
 protected:
  LinesToolTest() {
    std::ofstream out(book);
    for (int i = 0; i < 40; ++i)
      out << "Paragraph " << i << ": extraordinarily unremarkable clocks would not stop, so "
          << "they wound them again.\n";
  }
  std::vector<std::string> Run(std::vector<std::string> extra) {
    std::vector<std::string> args = {"lines", book.string(), "--width", "300", "--height", "240"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto result = RunTool(args, config.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    return Lines(result.out);
  }
  // The lines and runs of a book's first page, laid out width x height pixels.
  std::vector<std::string> RunsOf(const std::filesystem::path& book, const char* width,
                                  const char* height) {
    auto result = RunTool({"lines", book.string(), "--width", width, "--height", height, "--runs"},
                          config.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    return Lines(result.out);
  }
  // The same of a FictionBook book of one paragraph, laid out width pixels wide.
  std::vector<std::string> RunsOfParagraph(const std::string& paragraph, const char* width) {
    const std::filesystem::path styled = work.File("styled.fb2");
    std::ofstream(styled) << "<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook "
                             "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body><p>"
                          << paragraph << "</p></body></FictionBook>";
    return RunsOf(styled, width, "200");
  }

  testing::TempDir config;
  testing::TempDir work;
  // Has to stay below work: members are initialised in the order of their declaration, and this
  // one calls work.File.
  std::filesystem::path book = work.File("clock.txt");
};

// Every line of the page once, stacked from each column's top, hyphenated lines flagged and
// shown without their hyphen; the next page starts where "render --pages" says.
TEST_F(LinesToolTest, PrintsThePageAsLaidOut) {
  // The groups are the column, the line's top, its height, the paragraph and offset where it
  // starts, the hyphen flag and the text between the bars.
  const std::regex shape(R"((\d) (\d+) (\d+) (\d+),(\d+),0 ([01]) \|(.*)\|)");
  for (const char* columns : {"1", "2"}) {
    SCOPED_TRACE(columns);
    const std::vector<std::string> lines = Run({"--columns", columns});
    ASSERT_GT(lines.size(), 4u);
    int hyphens = 0;
    int expectedY = 0;
    std::string column = "0";
    for (const std::string& line : lines) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
      // The first line of another column starts again at the top of the page.
      if (m[1] != column) {
        column = m[1];
        expectedY = 0;
      }
      // Lines leave no gaps: a top equals the sum of the heights above it in the column, so after
      // heights of 20 and 20 the third line would be at 40.
      EXPECT_EQ(std::stoi(m[2]), expectedY) << line;
      expectedY += std::stoi(m[3]);
      EXPECT_LE(expectedY, 240);
      if (m[6] == "1") {
        ++hyphens;
        EXPECT_NE(m[7].str().back(), '-') << line;
      }
    }
    // The desktop's defaults hyphenate these long words.
    EXPECT_GT(hyphens, 0);
  }
  auto pages = RunTool({"render", book.string(), "--width", "300", "--height", "240", "--pages"},
                       config.Path());
  const std::vector<std::string> starts = Lines(pages.out);
  ASSERT_GT(starts.size(), 2u);
  // Pages are counted from 1 but starts from 0, so page 2 begins at starts[1].
  const std::vector<std::string> second = Run({"--page", "2"});
  ASSERT_FALSE(second.empty());
  // The spaces on both sides make the whole position match; without them "2,5,0" would also be
  // found in "12,5,0".
  EXPECT_NE(second[0].find(" " + starts[1] + " "), std::string::npos) << second[0];

  // --pages belongs to "render"; "lines" refuses it as a usage error.
  auto bad = RunTool({"lines", book.string(), "--width", "300", "--height", "240", "--pages"},
                     config.Path());
  EXPECT_EQ(bad.status, 2);
}

// Under each line its runs in one look each, left to right: where each starts and how wide it
// is, its font size and style letters, and together the line's text.
TEST_F(LinesToolTest, RunsShowEachStretchOfOneLook) {
  const std::regex run(R"(  RUN (-?\d+) (\d+) 0 (\d+) ([biu]+|-) \|(.*)\|)");
  const std::vector<std::string> lines = RunsOfParagraph("Plain <strong>bold</strong> end", "400");
  std::string joined, styles;
  int x = -1;
  for (const std::string& line : lines) {
    std::smatch m;
    if (!std::regex_match(line, m, run)) {
      x = -1;  // a line of the page: its runs start at its own left edge
      continue;
    }
    if (x >= 0) {
      EXPECT_EQ(std::stoi(m[1]), x) << line;  // each run starts where the last ended
    }
    x = std::stoi(m[1]) + std::stoi(m[2]);
    EXPECT_GT(std::stoi(m[3]), 0);
    joined += m[5];
    styles += m[4].str() + " ";
  }
  EXPECT_EQ(joined, "Plain bold end");
  EXPECT_EQ(styles, "- b - ");
}

// With its box each line says where it stands on the page and how wide it is: a table's cells
// are lines of one height at their columns, left to right.
TEST_F(LinesToolTest, BoxesPlaceATablesCellsAtTheirColumns) {
  const std::filesystem::path table = work.File("table.fb2");
  std::ofstream(table) << "<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook "
                          "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body><section>"
                          "<p>Before</p><table><tr><th>Day</th><th>Sky</th><th>Rain</th></tr>"
                          "<tr><td>Monday</td><td>Storm</td><td>12</td></tr></table>"
                          "</section></body></FictionBook>";
  auto result = RunTool({"lines", table.string(), "--width", "400", "--height", "300", "--boxes"},
                        config.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  const std::regex box(R"((\d) (-?\d+) (\d+) (\d+) (\d+) (\d+),(\d+),0 ([01]) \|(.*)\|)");
  std::map<int, std::vector<std::pair<int, std::string>>> rows;  // by y: x and text
  for (const std::string& line : Lines(result.out)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, box)) << line;
    EXPECT_EQ(m[4].str() == "0", m[9].str().empty()) << line;  // a width for what it shows
    rows[std::stoi(m[3])].push_back({std::stoi(m[2]), m[9]});
  }
  std::vector<std::vector<std::string>> cells;
  for (const auto& [y, row] : rows) {
    if (row.size() < 3) continue;
    cells.emplace_back();
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (k > 0) {
        EXPECT_GT(row[k].first, row[k - 1].first) << row[k].second;
      }
      cells.back().push_back(row[k].second);
    }
  }
  EXPECT_EQ(cells, (std::vector<std::vector<std::string>>{{"Day", "Sky", "Rain"},
                                                          {"Monday", "Storm", "12"}}));
}

// A table's columns are measured in the looks their cells are set in: code in its monospace face
// stays on one line where there is room for it.
TEST_F(LinesToolTest, ACellOfCodeIsMeasuredInItsOwnFace) {
  const std::filesystem::path table = work.File("code.fb2");
  std::ofstream(table) << "<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook "
                          "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body><section>"
                          "<table><tr><td>Name</td><td><code>total = a + b</code></td></tr>"
                          "</table></section></body></FictionBook>";
  auto result = RunTool({"lines", table.string(), "--width", "600", "--height", "300", "--boxes"},
                        config.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> texts;
  for (const std::string& line : Lines(result.out)) texts.push_back(line.substr(line.find('|')));
  EXPECT_EQ(texts, (std::vector<std::string>{"|Name|", "|total = a + b|"}));
}

// Raised and lowered runs are smaller and shifted off the baseline; struck and code runs say so.
TEST_F(LinesToolTest, RunsShowShiftsSizesAndLooks) {
  const std::vector<std::string> lines = RunsOfParagraph(
      "H<sub>2</sub>O E<sup>2</sup> <strikethrough>gone</strikethrough> <code>x</code>", "600");
  const std::regex run(R"(  RUN -?\d+ \d+ (-?\d+) (\d+) ([a-z]+|-) \|(.*)\|)");
  std::vector<std::string> runs;
  for (const std::string& line : lines) {
    std::smatch m;
    if (std::regex_match(line, m, run))
      runs.push_back("|" + m[4].str() + "| " + m[1].str() + " " + m[2].str() + " " + m[3].str());
  }
  // At the desktop size of 18 pixels: 13 pixels raised by 6 or lowered by 4.
  EXPECT_EQ(runs,
            (std::vector<std::string>{"|H| 0 18 -", "|2| -4 13 -", "|O E| 0 18 -", "|2| 6 13 -",
                                      "| | 0 18 -", "|gone| 0 18 s", "| | 0 18 -", "|x| 0 18 m"}));
}

// The lines and runs of a paragraph of raised, lowered, code, struck and small capital words, to
// the pixel as the desktop's faces at 18 pixels measure them: a change of how fonts are kept or
// drawn must not move a line's breaks or runs.
TEST_F(LinesToolTest, MixedLooksKeepTheirMeasuredWidths) {
  const std::filesystem::path mixed = work.File("mixed.html");
  std::ofstream(mixed)
      << "<html><head><style>.sc { font-variant: small-caps }</style></head><body><p>The "
         "clock<sup>12</sup> said <code>tick(); tock();</code> and <s>would not</s> stop, wound by "
         "<span class=\"sc\">Ada Lovelace</span> at H<sub>2</sub>O "
         "<span class=\"sc\">o'clock</span> every <code>x</code> morning<sup>th</sup> through "
         "the <s>long</s> night.</p></body></html>";
  EXPECT_EQ(RunsOf(mixed, "300", "400"),
            (std::vector<std::string>{"0 0 25 0,0,0 0 |The clock12 said tick();|",
                                      "  RUN 11 92 0 18 - |The clock|",
                                      "  RUN 103 16 6 13 - |12|",
                                      "  RUN 119 56 0 18 - | said |",
                                      "  RUN 175 77 0 18 m |tick();|",
                                      "0 25 25 0,25,0 0 |tock(); and would not|",
                                      "  RUN 0 77 0 18 m |tock();|",
                                      "  RUN 77 71 0 18 - | and |",
                                      "  RUN 148 104 0 18 s |would not|",
                                      "0 50 25 0,47,0 0 |stop, wound by Ada|",
                                      "  RUN 0 220 0 18 - |stop, wound by |",
                                      "  RUN 220 32 0 18 c |Ada|",
                                      "0 75 25 0,66,0 1 |Lovelace at H2O o'clock ev|",
                                      "  RUN 0 78 0 18 c |Lovelace|",
                                      "  RUN 78 46 0 18 - | at H|",
                                      "  RUN 124 8 -4 13 - |2|",
                                      "  RUN 132 21 0 18 - |O |",
                                      "  RUN 153 66 0 18 c |o'clock|",
                                      "  RUN 219 33 0 18 - | ev-|",
                                      "0 100 25 0,92,0 0 |ery x morningth through|",
                                      "  RUN 0 45 0 18 - |ery |",
                                      "  RUN 45 11 0 18 m |x|",
                                      "  RUN 56 94 0 18 - | morning|",
                                      "  RUN 150 13 6 13 - |th|",
                                      "  RUN 163 89 0 18 - | through|",
                                      "0 125 25 0,116,0 0 |the long night.|",
                                      "  RUN 0 36 0 18 - |the |",
                                      "  RUN 36 41 0 18 s |long|",
                                      "  RUN 77 61 0 18 - | night.|"}));
}

}  // namespace
}  // namespace tovin
