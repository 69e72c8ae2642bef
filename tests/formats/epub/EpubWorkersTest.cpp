/*
 * Compares what a book gives when it is read on one worker, on three and on eight. Books built in
 * memory, each aimed at one way members can depend on each other, are written out as zip files and
 * join the .epub fixtures. Each file is opened at two block sizes and each worker count, and
 * Everything flattens the reading into lines of text. The one-worker lines are the reference the
 * other two must equal, so a difference shows as the line that differs.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "fakes/EpubBook.h"
#include "formats/markup/CssStyleSheet.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

using testing::BuildZip;
using testing::Package;
using testing::ZipMember;

const std::filesystem::path kFixtures = std::filesystem::path(TOVIN_FIXTURES) / "epub";

using EpubWorkersTest = testing::EpubReadingTest;

// Everything a reading gives: bodies, every paragraph with its looks, table cell, links and
// positions, where each link leads, the contents and the messages.
std::vector<std::string> Everything(TextFile& book, const BookState& state,
                                    const std::vector<std::u16string>& messages) {
  // The order of the lines is part of the comparison: bodies, then contents, then messages, so a
  // message reported in another order counts as a difference too.
  std::vector<std::string> lines;
  auto add = [&lines](const std::u16string& text) { lines.push_back(ToUtf8(text)); };
  for (int body = 0; body < book.BodyCount(); ++body) {
    add(book.BodyName(body) + u" " + FromUtf8(std::to_string(book.EndPosition(body))));
    for (int p = 0; p < book.ParagraphCount(body); ++p) {
      Paragraph paragraph = book.GetParagraph(body, p);
      std::string look =
          std::to_string(book.ParagraphStart(body, p)) + " " + std::to_string(paragraph.flags) +
          " " + std::to_string(paragraph.firstIndent) + " " + std::to_string(paragraph.leftIndent) +
          " " + std::to_string(paragraph.rightIndent) + " " +
          std::to_string(paragraph.breakBefore) + " " + std::to_string(paragraph.spaceBefore) + " ";
      for (Attr attr : paragraph.Attrs()) look += std::to_string(attr) + ",";
      const TableCell& cell = paragraph.cell;
      TableShape shape;
      // The cell part is added just for a paragraph in a table that GetTable knows. A reading that
      // loses a cell or its table therefore yields a shorter line, which no longer matches.
      if (cell.InTable() && book.GetTable(body, cell.table, shape))
        look += " cell " + std::to_string(cell.table) + " " + std::to_string(cell.row) + " " +
                std::to_string(cell.column) + " " + std::to_string(cell.columnSpan) + " " +
                std::to_string(cell.rowSpan) + " " + std::to_string(cell.flags) + " of " +
                std::to_string(shape.firstParagraph) + "+" + std::to_string(shape.paragraphCount) +
                " " + std::to_string(shape.rows) + "x" + std::to_string(shape.columns);
      lines.push_back(look);
      add(std::u16string(paragraph.Text()));
      for (const ParagraphItem& item : paragraph.Items()) {
        // Only targets that begin with "#" are looked up, without that sign. A link that leads out
        // of the book keeps these values and prints -1,-1,-1.
        FilePos to{-1, -1, -1};
        if (item.target.starts_with(u"#")) book.FindAnchor(item.target.substr(1), to);
        lines.push_back(std::to_string(item.start) + "+" + std::to_string(item.length) + " " +
                        ToUtf8(item.target) + (item.note ? " note " : " ") +
                        std::to_string(to.para) + "," + std::to_string(to.offset) + "," +
                        std::to_string(to.body));
      }
    }
  }
  // An entry is recorded by its level, its paragraph and titleDoc alone; a difference in its other
  // fields would go unnoticed here.
  for (const ContentsEntry& entry : state.Entries())
    lines.push_back("contents " + std::to_string(entry.level) + " " +
                    std::to_string(entry.pos.para) + " " + std::to_string(entry.titleDoc));
  for (const std::u16string& message : messages) add(u"message " + message);
  return lines;
}

// Members read on workers and joined in order read as one thread reads them, also where what
// one member holds changes how a later one reads: a mark leading into a later member, a
// member that breaks off inside a link, a cover that waits past an empty member, the budget of
// style sheet bytes running out, members missing, broken half way or listed twice.
TEST_F(EpubWorkersTest, ReadAsOneThreadReads) {
  std::vector<std::pair<std::string, std::string>> many;
  // Member k links to member 13k mod 60. As 13 and 60 share no factor, each member is the target
  // of exactly one link: member 1 leads ahead to 13, member 47 back to 11, and multiples of 5 lead
  // to themselves. The extras come at periods of 3, 4, 5 and 7, so neighbours differ in length and
  // shape, and member 0 has all of them. The last extra leaves its paragraph open and has a bare
  // ampersand, which is not well-formed XML.
  for (int k = 0; k < 60; ++k) {
    std::string n = std::to_string(k);
    many.push_back({"m" + n + ".xhtml",
                    "<h2 id='h" + n + "'>Part " + n + "</h2><p class='x'>Text " + n +
                        (k % 7 == 0 ? "<pre>  kept\n\tas written</pre>" : "") + "<a href='m" +
                        std::to_string((k * 13) % 60) + ".xhtml#h" + std::to_string((k * 13) % 60) +
                        "'>link</a></p><ol start='" + n + "'><li>one</li><li>two</li></ol>" +
                        (k % 3 == 0 ? "<p style='margin-bottom: 2em'>Roomy</p>" : "") +
                        (k % 4 == 0 ? "<table><tr><th>Day</th><th>Sky</th></tr><tr><td "
                                      "rowspan='2'>" +
                                          n + "</td><td>Rain</td></tr><tr><td>Sun</td></tr></table>"
                                    : "") +
                        (k % 5 == 0 ? "<p>Fish & chips" : "")});
  }
  std::vector<std::pair<std::string, std::vector<ZipMember>>> books;
  books.emplace_back("many members", Package(many));
  books.emplace_back("marks into a later member",
                     Package({{"a.xhtml", "<p>Text<sup><a href='n.xhtml#n1'>1</a></sup></p>"},
                              {"b.xhtml",
                               "<p>Between<a href='#b1'><sup>2</sup></a></p>"
                               "<div id='b1'><p>Note two</p></div>"},
                              {"n.xhtml", "<h1>Notes</h1><p id='n1'>1. Note one</p><p>After</p>"},
                              {"z.xhtml", "<p>Last</p>"}}));
  // The laughs stop the XML reading inside the link, which stays open into the next member:
  // there the superscript of an anchor that leads nowhere marks the link's target as a note.
  std::vector<ZipMember> laughs = Package({{"a.xhtml", ""},
                                           {"b.xhtml",
                                            "<p><a name='q'><sup>1</sup></a> Text</p>"
                                            "<p id='x'>Short</p><p>After</p>"}});
  // Each entity stands for ten of the one before it, so l9 would unfold to 10^9 times "ha", two
  // billion characters, from a few hundred bytes of declarations.
  std::string entities = "<!DOCTYPE html [<!ENTITY l0 'ha'>";
  for (int k = 1; k < 10; ++k) {
    std::string previous = "&l" + std::to_string(k - 1) + ";";
    entities += "<!ENTITY l" + std::to_string(k) + " '";
    for (int n = 0; n < 10; ++n) entities += previous;
    entities += "'>";
  }
  // The member's data is replaced as a whole, because a DOCTYPE has to stand before the root
  // element and cannot be passed as body text.
  for (ZipMember& member : laughs)
    if (member.name == "OPS/a.xhtml")
      member.data = entities +
                    "]><html xmlns='http://www.w3.org/1999/xhtml'><body><p>"
                    "<a href='b.xhtml#x'>Laughs &l9;</a></p></body></html>";
  books.emplace_back("a member cut off by a limit inside a link", laughs);
  // Here the text just stops with its p, a and b unclosed, and no limit is involved. The link's
  // target is in the next member, which also holds a superscript.
  books.emplace_back("a member broken off inside a link",
                     Package({{"a.xhtml", "<p>One <a href='b.xhtml#x'>open <b>link"},
                              {"b.xhtml", "<p id='x'>Two <sup>2</sup></p>"},
                              {"c.xhtml", "<p>Three</p>"}}));
  std::vector<ZipMember> cover =
      Package({{"empty.xhtml", "<div> </div>"},
               {"cover.xhtml", "<div><img src='cover.png'/></div>"},
               {"a.xhtml", "<p>Text</p><img src='cover.png'/>"}},
              "<item id='cov' href='cover.png' media-type='image/png' properties='cover-image'/>");
  cover.push_back({"OPS/cover.png", "not a picture"});
  books.emplace_back("a cover waiting past an empty member", cover);
  // Five sheets of nearly a megabyte each: the fifth passes the book's budget.
  std::vector<std::pair<std::string, std::string>> styled;
  std::vector<ZipMember> sheets;
  for (int k = 0; k < 5; ++k) {
    std::string n = std::to_string(k);
    styled.push_back({"s" + n + ".xhtml", "<head><link rel='stylesheet' href='s" + n +
                                              ".css'/></head><body><p class='c" + n + "'>Styled " +
                                              n + "</p></body>"});
    std::string css = ".c" + n + " { text-align: center; font-weight: bold }\n/*";
    css.resize(CssStyleSheet::kMaxBytes - 8, 'x');
    sheets.push_back({"OPS/s" + n + ".css", css + "*/"});
  }
  std::vector<ZipMember> budget = Package(styled);
  budget.insert(budget.end(), sheets.begin(), sheets.end());
  books.emplace_back("style sheets past the budget", budget);
  std::vector<ZipMember> broken = Package({{"a.xhtml", "<p>Before</p>"},
                                           {"b.xhtml", "<p>" + testing::ProseText(60000) + "</p>"},
                                           {"gone.xhtml", "<p>Gone</p>"},
                                           {"c.xhtml", "<p>After</p>"}});
  // Claiming half of the real deflated length makes the member's data end in the middle of its
  // prose, after a part that can still be read.
  for (ZipMember& member : broken) {
    if (member.name == "OPS/b.xhtml")
      member.claimedCompressedSize =
          static_cast<std::uint32_t>(testing::Deflate(member.data).size() / 2);
  }
  // Removed only after Package has listed it, so the package still names a member that the zip
  // does not have.
  std::erase_if(broken, [](const ZipMember& member) { return member.name == "OPS/gone.xhtml"; });
  books.emplace_back("members missing or broken half way", broken);
  std::vector<ZipMember> twice = Package(
      {{"a.xhtml", "<p id='p'>Once</p>"}, {"b.xhtml", "<p><a href='a.xhtml#p'>back</a></p>"}});
  // Replacing zero characters inserts the second itemref just before the end of the spine. If the
  // package had no "</spine>", find would give npos and replace would throw.
  for (ZipMember& member : twice)
    if (member.name == "OPS/p.opf")
      member.data.replace(member.data.find("</spine>"), 0, "<itemref idref='c1'/>");
  books.emplace_back("a member listed twice", twice);

  std::vector<std::filesystem::path> paths;
  // The directory's order is unspecified, which does no harm: a file's readings are compared only
  // with each other.
  for (const auto& entry : std::filesystem::directory_iterator(kFixtures))
    if (entry.path().extension() == ".epub") paths.push_back(entry.path());
  for (const auto& [name, members] : books) {
    paths.push_back(settings.Dir().File("book" + std::to_string(++made) + ".epub"));
    // The stream is a temporary, closed at the end of the statement, so the whole zip is on disk
    // before it is opened below.
    std::ofstream(paths.back(), std::ios::binary) << BuildZip(members);
  }
  for (const std::filesystem::path& path : paths) {
    for (int block : {4096, 16384}) {
      SCOPED_TRACE(path.filename().string() + " " + std::to_string(block));
      std::vector<std::vector<std::string>> readings;
      for (int workers : {1, 3, 8}) {
        // Messages and state belong to the fixture and outlive one opening. Without a fresh start,
        // the second reading would also list the messages of the first and differ from it.
        errors.messages.clear();
        state = BookState::Load(u"book.epub");
        auto book = Open(path, block, workers);
        // A book that does not open ends the whole test, so the paths after it are not compared.
        // It also keeps the indexes below valid, as all three readings exist by then.
        ASSERT_TRUE(book);
        readings.push_back(Everything(*book, state, errors.messages));
      }
      EXPECT_EQ(readings[1], readings[0]);
      EXPECT_EQ(readings[2], readings[0]);
    }
  }
}

}  // namespace
}  // namespace tovin
