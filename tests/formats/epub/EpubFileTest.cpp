#include <gtest/gtest.h>

#include <fstream>

#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "core/FormatChoice.h"
#include "fakes/EpubBook.h"
#include "formats/TextFileFactory.h"
#include "formats/epub/EpubFile.h"
#include "platform/Utf.h"
#include "records/BookState.h"

namespace tovin {
namespace {

using testing::BuildZip;
using testing::Package;
using testing::ZipMember;

const std::filesystem::path kFixtures = std::filesystem::path(TOVIN_FIXTURES) / "epub";

using EpubFileTest = testing::EpubReadingTest;

// Books other tools wrote read as their source text: the same paragraphs, notes, contents and
// pictures whichever EPUB version, and at block sizes that cut members into many pieces.
TEST_F(EpubFileTest, BooksOfOtherToolsReadAsTheirSource) {
  // pandoc numbers the notes by chapter, calibre through the book as the source does.
  const std::pair<const char*, std::u16string> books[] = {{"tale-epub3.epub", u"1"},
                                                          {"tale-epub2.epub", u"1"},
                                                          {"tale-calibre.epub", u"2"},
                                                          {"tale-zip64.epub", u"1"}};
  for (const auto& [name, secondMark] : books) {
    for (int block : {8192, 16384}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(block));
      state = BookState::Load(u"book.epub");
      auto book = Open(kFixtures / name, block);
      ASSERT_TRUE(book);
      EXPECT_EQ(book->Format(), kFormatEpub);
      ASSERT_EQ(book->BodyCount(), 3);
      EXPECT_EQ(book->BodyName(1), u"notes");
      EXPECT_EQ(book->BodyName(2), u"#Description");
      EXPECT_EQ(book->Language(), u"en");
      std::vector<std::u16string> main = Texts(*book, 0);
      ASSERT_GE(main.size(), 10u);
      Paragraph cover = book->GetParagraph(0, 0);
      EXPECT_TRUE(cover.flags & kParaPicture);
      ASSERT_EQ(cover.Items().size(), 1u);
      EXPECT_TRUE(cover.Items()[0].target.ends_with(u"cover.png"));
      std::vector<std::u16string> tail(main.end() - 7, main.end());
      EXPECT_EQ(tail,
                (std::vector<std::u16string>{
                    u"First Chapter",
                    u"The clock in the tower struck thirteen.1 Nobody \u2014 not even the "
                    u"keeper \u2014 knew why.",
                    u"A Smaller Part", u"\u2022 one gear", u"\u2022 two springs", u"Second Chapter",
                    u"See the first chapter and the keeper\u2019s note." + secondMark}));
      // The note reference leads into the notes body, where its pop-up shows its own text.
      Paragraph noted = book->GetParagraph(0, static_cast<int>(main.size()) - 6);
      ASSERT_FALSE(noted.Items().empty());
      FilePos note;
      ASSERT_TRUE(book->FindAnchor(std::u16string_view(noted.Items()[0].target).substr(1), note));
      EXPECT_EQ(note.body, 1);
      EXPECT_EQ(book->GetParagraph(1, note.para).Text(), u"1");
      EXPECT_EQ(book->GetParagraph(1, note.para + 1).Text(),
                u"It had never done so before.\u21A9\uFE0E");
      // An internal link leads to the chapter's heading.
      Paragraph linked = book->GetParagraph(0, static_cast<int>(main.size()) - 1);
      ASSERT_EQ(linked.Items().size(), 2u);
      FilePos chapter;
      ASSERT_TRUE(
          book->FindAnchor(std::u16string_view(linked.Items()[0].target).substr(1), chapter));
      EXPECT_EQ(book->GetParagraph(0, chapter.para).Text(), u"First Chapter");
      // Contents: the book's own, with levels, titled in the description.
      std::vector<std::pair<int, std::u16string>> contents;
      for (const ContentsEntry& entry : state.Entries()) {
        EXPECT_EQ(entry.titleDoc, 2);
        contents.emplace_back(entry.level, book->GetParagraph(0, entry.pos.para).Text());
      }
      ASSERT_GE(contents.size(), 3u);
      std::vector<std::pair<int, std::u16string>> chapters(contents.end() - 3, contents.end());
      EXPECT_EQ(chapters[0].second, u"First Chapter");
      EXPECT_EQ(chapters[1].second, u"A Smaller Part");
      EXPECT_EQ(chapters[1].first, chapters[0].first + 1);
      EXPECT_EQ(chapters[2].second, u"Second Chapter");
      EXPECT_EQ(book->GetParagraph(2, 0).Text(), u"The Clock Tower");
      EXPECT_EQ(book->GetParagraph(2, 1).Text(), u"Ada Winder");
    }
  }
  EXPECT_TRUE(errors.messages.empty());
}

// Hostile members open what they can: no entity outside the archive is read, a billion laughs
// stop early, deep nesting, missing members, paths out of the archive and links to nowhere
// cost nothing.
TEST_F(EpubFileTest, HostileMembersOpenWhatTheyCan) {
  auto book = Open(kFixtures / "hostile.epub");
  ASSERT_TRUE(book);
  std::vector<std::u16string> main = Texts(*book, 0);
  ASSERT_GE(main.size(), 5u);
  EXPECT_EQ(main.front(), u"Before the laughs.");
  EXPECT_LT(book->EndPosition(0), 4 << 20);
  std::vector<std::u16string> tail(main.end() - 4, main.end());
  EXPECT_EQ(tail,
            (std::vector<std::u16string>{u"Secret: [] \u00A0\u2014\u2026 &unknown; end.",
                                         u"Deep text.", u"to b to nowhere out", u"to a\x01"}));
  Paragraph circle = book->GetParagraph(0, static_cast<int>(main.size()) - 2);
  ASSERT_EQ(circle.Items().size(), 2u);  // the link out of the book is inert
  FilePos to;
  EXPECT_TRUE(book->FindAnchor(std::u16string_view(circle.Items()[0].target).substr(1), to));
  EXPECT_FALSE(book->FindAnchor(std::u16string_view(circle.Items()[1].target).substr(1), to));
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(EpubFileTest, BooksThatCannotOpenSaySo) {
  struct Case {
    const char* what;
    std::vector<ZipMember> members;
    const char16_t* message;
  };
  std::vector<ZipMember> locked = Package({{"a.xhtml", "<p>Text</p>"}});
  locked.push_back({"META-INF/encryption.xml",
                    "<encryption xmlns='urn:oasis:names:tc:opendocument:xmlns:container' "
                    "xmlns:enc='http://www.w3.org/2001/04/xmlenc#'><enc:EncryptedData>"
                    "<enc:CipherData><enc:CipherReference URI='OPS/a.xhtml'/></enc:CipherData>"
                    "</enc:EncryptedData></encryption>"});
  std::vector<ZipMember> noPackage = Package({{"a.xhtml", "<p>Text</p>"}});
  noPackage.pop_back();
  const Case cases[] = {
      {"encrypted", locked, u"This book is encrypted and cannot be opened"},
      {"no package", noPackage,
       u"Not an EPUB book: the package document is missing or has no spine"},
      {"no container",
       {{"mimetype", "application/epub+zip", false}},
       u"Not an EPUB book: META-INF/container.xml names no package document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.messages.clear();
    EXPECT_FALSE(OpenBytes(BuildZip(c.members)));
    EXPECT_EQ(errors.messages, std::vector<std::u16string>{c.message});
  }
}

// Obfuscated fonts are no lock; a book is known by its container without a "mimetype" member.
TEST_F(EpubFileTest, FontsAreNoLockAndTheContainerAloneMakesABook) {
  std::vector<ZipMember> members = Package({{"a.xhtml", "<h2>Head</h2><p>Text&nbsp;here</p>"}});
  members.erase(members.begin());
  members.push_back({"META-INF/encryption.xml",
                     "<encryption xmlns:enc='http://www.w3.org/2001/04/xmlenc#'>"
                     "<enc:CipherReference URI='OPS/fonts/a.otf'/></encryption>"});
  auto book = OpenBytes(BuildZip(members));
  ASSERT_TRUE(book);
  EXPECT_EQ(Texts(*book, 0), (std::vector<std::u16string>{u"Head", u"Text\u00A0here"}));
  // Without the book's own contents the headings make them.
  ASSERT_EQ(state.EntryCount(), 1);
  EXPECT_EQ(state.Entries()[0].pos, (FilePos{0, 0, 0}));
  EXPECT_TRUE(errors.messages.empty());
}

// The book's CSS styles its paragraphs and runs through the same fields as the element styles:
// sheets linked from the head and style elements, by element, class and element.class, only in
// the members that name them; what it hides is gone unless it is a note.
TEST_F(EpubFileTest, TheBooksCssStylesParagraphsAndRuns) {
  const std::string head =
      "<head><link rel='stylesheet' type='text/css' href='css/s.css'/>"
      "<link rel='alternate stylesheet' href='css/alt.css'/>"
      "<style type='text/css'>span.it { font-style: italic } /* p { text-indent: 9em } */</style>"
      "</head>";
  std::vector<ZipMember> members = Package(
      {{"a.xhtml",
        head + "<body><p>Plain<a xmlns:epub='http://www.idpf.org/2007/ops' epub:type='noteref' "
               "href='#n1'>1</a></p><p class='centre'>Middle</p>"
               "<p class='loud'>Loud <span class='it'>soft</span></p><p class='secret'>Gone</p>"
               "<h2>Part</h2><blockquote><p>Quoted</p></blockquote>"
               "<p style='text-indent: 0'>Flush</p><div class='end'><p>Last</p></div>"
               "<aside xmlns:epub='http://www.idpf.org/2007/ops' epub:type='footnote' "
               "class='secret' id='n1'><p>Note text</p></aside></body>"},
       {"b.xhtml", "<p class='centre'>Other</p>"},
       {"c.xhtml", head + "<body class='chapter'><p>Third</p></body>"}});
  members.push_back(
      {"OPS/css/s.css",
       "@charset 'utf-8';\np { text-indent: 2em; margin-left: 1em }\n"
       ".centre { text-align: center }\np.loud { font-weight: bold }\n"
       ".secret { display: none }\nh2 { page-break-before: always; text-align: right }\n"
       "blockquote { margin-left: 3em } .end { page-break-after: always }\n"
       "a:hover, p > span { font-weight: bold } body.chapter { break-before: page }"});
  members.push_back({"OPS/css/alt.css", "p { text-align: right }"});
  auto book = OpenBytes(BuildZip(members));
  ASSERT_TRUE(book);
  ASSERT_EQ(Texts(*book, 0), (std::vector<std::u16string>{u"Plain1", u"Middle", u"Loud soft", u"",
                                                          u"Part", u"Quoted", u"Flush", u"Last",
                                                          u"", u"Other", u"", u"Third"}));
  struct Expected {
    int para;
    std::uint8_t align;
    int left;
    int first;
  };
  const Expected paragraphs[] = {
      {0, 0, 4, 8},      {1, kParaCenter, 4, 8}, {4, kParaRight, 0, 0},
      {5, 0, 13 + 4, 8}, {6, 0, 4, 0},           {9, 0, 0, 3},  // the second member has no CSS
  };
  for (const Expected& e : paragraphs) {
    SCOPED_TRACE(e.para);
    Paragraph paragraph = book->GetParagraph(0, e.para);
    EXPECT_EQ(paragraph.flags & kParaAlignMask, e.align);
    EXPECT_EQ(paragraph.leftIndent, e.left);
    EXPECT_EQ(paragraph.firstIndent, e.first);
  }
  Paragraph loud = book->GetParagraph(0, 2);
  ASSERT_EQ(loud.Length(), 9);
  EXPECT_EQ(loud.Attrs()[0] & (kAttrBold | kAttrItalic), kAttrBold);
  EXPECT_EQ(loud.Attrs()[5] & (kAttrBold | kAttrItalic), kAttrBold | kAttrItalic);
  EXPECT_EQ(book->GetParagraph(0, 1).Attrs()[0] & kAttrBold, 0);
  // A member that starts a section is entered at its text.
  FilePos third;
  ASSERT_TRUE(book->FindAnchor(u"OPS/c.xhtml", third));
  EXPECT_EQ(third.para, 11);
  // The note the CSS hides from the flow is still the note its mark shows.
  Paragraph plain = book->GetParagraph(0, 0);
  ASSERT_EQ(plain.Items().size(), 1u);
  FilePos note;
  ASSERT_TRUE(book->FindAnchor(std::u16string_view(plain.Items()[0].target).substr(1), note));
  EXPECT_EQ(note.body, 1);
  EXPECT_EQ(book->GetParagraph(1, note.para + 1).Text(), u"Note text");
  EXPECT_TRUE(errors.messages.empty());
}

// Style sheets a member names part way through style the elements after them only, though
// those repeat the name and attributes of elements before.
TEST_F(EpubFileTest, SheetsMetLaterStyleOnlyWhatFollows) {
  std::vector<ZipMember> members =
      Package({{"a.xhtml",
                "<p class='x'>One</p><style>.x { text-align: center }</style><p class='x'>Two</p>"
                "<link rel='stylesheet' href='r.css'/><p class='x'>Three</p>"}});
  members.push_back({"OPS/r.css", ".x { text-align: right }"});
  auto book = OpenBytes(BuildZip(members));
  ASSERT_TRUE(book);
  ASSERT_EQ(Texts(*book, 0), (std::vector<std::u16string>{u"One", u"Two", u"Three"}));
  EXPECT_EQ(book->GetParagraph(0, 0).flags & kParaAlignMask, 0);
  EXPECT_EQ(book->GetParagraph(0, 1).flags & kParaAlignMask, kParaCenter);
  EXPECT_EQ(book->GetParagraph(0, 2).flags & kParaAlignMask, kParaRight);
}

// Paragraphs share their looks (indents, alignment, the attributes of their text) from a table
// that names at most 65536. A book of more shows the rest plainly and loses none of their text,
// nor how it was written (a CDATA section stays as it reads).
TEST_F(EpubFileTest, BooksOfMoreLooksThanTheTableNamesKeepTheirText) {
  constexpr int kParagraphs = 70000;
  // An indent of each of 500 by a margin of each of 140 steps of 1/25 inch: a look each.
  auto inches = [](int steps) {
    return std::to_string(steps / 25) + "." + std::to_string(steps % 25 * 4 + 100).substr(1) + "in";
  };
  std::string body;
  for (int k = 0; k < kParagraphs; ++k)
    body += "<p style='text-indent:" + inches(k % 500) + ";margin-left:" + inches(k / 500) +
            "'>para " + std::to_string(k) + "</p>\n";
  body += "<p style='text-indent:1in'><![CDATA[a &amp; b]]></p>";
  auto book = OpenBytes(BuildZip(Package({{"a.xhtml", body}})));
  ASSERT_TRUE(book);
  ASSERT_EQ(book->ParagraphCount(0), kParagraphs + 1);
  Paragraph early = book->GetParagraph(0, 1234);
  EXPECT_EQ(early.Text(), u"para 1234");
  EXPECT_EQ(early.firstIndent, 234);
  EXPECT_EQ(early.leftIndent, 2);
  EXPECT_EQ(book->GetParagraph(0, kParagraphs - 1).Text(), u"para 69999");
  EXPECT_EQ(book->GetParagraph(0, kParagraphs).Text(), u"a &amp; b");
}

// The paragraphs a note pop-up shows for an anchor in the notes body: after the note's number,
// up to the next note's, joined by "|".
std::u16string NoteAt(TextFile& book, const FilePos& to) {
  std::u16string text;
  for (int p = to.para + 1; p < book.ParagraphCount(1); ++p) {
    Paragraph paragraph = book.GetParagraph(1, p);
    if (paragraph.flags & kParaHeading) break;
    if (paragraph.Text().empty()) continue;
    text += (text.empty() ? u"" : u"|") + std::u16string(paragraph.Text());
  }
  return text;
}

// Books without epub:type mark notes the ways other tools write them, and their note pop-ups
// work: note classes, links of note-mark classes or in superscript leading to a paragraph, to
// an anchor that starts one, or to a small division, in the same member or another. A plain
// link leads on into the text, and so does a mark that leads to a chapter, to a long division
// or into the middle of a paragraph: those are no notes.
TEST_F(EpubFileTest, NotesWithoutEpubTypesAreNotes) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> chapters;
    std::vector<std::u16string> main;
    const char16_t* note;  // the text of the mark's note; null: the link stays in the text
  };
  std::string longDivision = "<div id='n1'>";
  for (int k = 0; k < 100; ++k)
    longDivision += "<p>A line of the long division, one of a hundred.</p>";
  longDivision += "</div>";
  const Case cases[] = {
      {"pandoc 1 list of notes",
       {{"a.xhtml",
         "<p>Text<a href='#fn1' class='footnoteRef' id='fnref1'><sup>1</sup></a></p>"
         "<div class='footnotes'><hr/><ol><li id='fn1'><p>Note one</p></li></ol></div>"}},
       {u"Text1"},
       u"Note one"},
      {"superscript link to another member",
       {{"a.xhtml", "<p>Text<sup><a href='notes.xhtml#n1'>1</a></sup></p>"},
        {"notes.xhtml", "<h1>Notes</h1><p id='n1'>1. Note one</p><p>After</p>"}},
       {u"Text1", u"Notes", u"After"},
       u"1. Note one"},
      {"link around a superscript",
       {{"a.xhtml", "<p>Text<a href='#n1'><sup>1</sup></a></p><div id='n1'><p>Note one</p></div>"}},
       {u"Text1"},
       u"Note one"},
      {"note classes",
       {{"a.xhtml",
         "<p>Text<a class='footnote-reference' href='#n1'>1</a></p>"
         "<aside class='footnote' id='n1'><p>Note one</p></aside>"}},
       {u"Text1"},
       u"Note one"},
      {"mark class",
       {{"a.xhtml",
         "<p>Text<a class='NoteRef' href='#n1'>1</a></p>"
         "<p id='n1'>Note one</p><p>After</p>"}},
       {u"Text1", u"After"},
       u"Note one"},
      {"plain link",
       {{"a.xhtml", "<p>See <a href='#x'>there</a></p><p id='x'>There</p>"}},
       {u"See there", u"There"},
       nullptr},
      {"superscript link to a heading",
       {{"a.xhtml", "<p>See<sup><a href='#h'>1</a></sup></p><h2 id='h'>Heading</h2>"}},
       {u"See1", u"Heading"},
       nullptr},
      {"empty anchor starting a paragraph",
       {{"a.xhtml",
         "<p>Text<sup><a href='#n1'>1</a></sup></p><p>Body</p>"
         "<p> <a id='n1'/>1. Note one</p><p>After</p>"}},
       {u"Text1", u"Body", u"After"},
       u"1. Note one"},
      {"span round the number",
       {{"a.xhtml", "<p>Text<a class='noteref' href='notes.xhtml#fn1'>1</a></p>"},
        {"notes.xhtml",
         "<div><p class='fn'><span id='fn1'>1</span> Note <i>one</i></p>"
         "<p><span id='fn2'>2</span> Other</p></div>"}},
       {u"Text1", u"2 Other"},
       u"1 Note one"},
      {"numbered link back",
       {{"a.xhtml",
         "<p>Text<a id='r1' href='#n1'><sup>1</sup></a></p>"
         "<p><a id='n1' href='#r1'>1</a> Note one</p><p>After</p>"}},
       {u"Text1", u"After"},
       u"1 Note one"},
      {"anchor inside a paragraph",
       {{"a.xhtml", "<p>Text<sup><a href='#n1'>1</a></sup></p><p>See <a id='n1'/>here</p>"}},
       {u"Text1", u"See here"},
       nullptr},
      {"small division of paragraphs",
       {{"a.xhtml",
         "<p>Text<sup><a href='#n1'>1</a></sup></p><p>Body</p>"
         "<aside id='n1'><p>Note one</p><p>Still the note</p></aside><p>After</p>"}},
       {u"Text1", u"Body", u"After"},
       u"Note one|Still the note"},
      {"list item",
       {{"a.xhtml",
         "<p>Text<sup><a href='#n1'>1</a></sup></p>"
         "<ol><li id='n1'>Note one</li><li>Item</li></ol>"}},
       {u"Text1", u"1. Item"},
       u"Note one"},
      {"superscript link to a chapter",
       {{"a.xhtml", "<p>Text<sup><a href='b.xhtml#c2'>1</a></sup></p>"},
        {"b.xhtml", "<section id='c2'><h2>Two</h2><p>Text of two</p></section>"}},
       {u"Text1", u"Two", u"Text of two"},
       nullptr},
      {"superscript link to a long division",
       {{"a.xhtml", "<p>Text<sup><a href='#n1'>1</a></sup></p>" + longDivision}},
       {},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto book = OpenBytes(BuildZip(Package(c.chapters)));
    ASSERT_TRUE(book);
    std::vector<std::u16string> main = Texts(*book, 0);
    if (c.main.empty())
      EXPECT_EQ(main.size(), 101u);
    else
      EXPECT_EQ(main, c.main);
    Paragraph marked = book->GetParagraph(0, 0);
    ASSERT_EQ(marked.Items().size(), 1u);
    FilePos to;
    ASSERT_TRUE(book->FindAnchor(std::u16string_view(marked.Items()[0].target).substr(1), to));
    EXPECT_EQ(to.body, c.note ? 1 : 0);
    if (c.note) {
      EXPECT_TRUE(book->GetParagraph(1, to.para).flags & kParaHeading);
      EXPECT_EQ(NoteAt(*book, to), c.note);
    }
  }
  EXPECT_TRUE(errors.messages.empty());
}

// Non-empty paragraphs of the main body.
std::vector<std::u16string> Shown(TextFile& book) {
  std::vector<std::u16string> texts;
  for (int p = 0; p < book.ParagraphCount(0); ++p)
    if (Paragraph paragraph = book.GetParagraph(0, p); paragraph.Length() > 0)
      texts.emplace_back(paragraph.Text());
  return texts;
}

// Markup as books are written: each body's shown paragraphs.
TEST_F(EpubFileTest, BlocksReadAsBooksWriteThem) {
  const char16_t nbsp = 0x00A0;
  struct Case {
    std::string body;
    std::vector<std::u16string> shown;
  } cases[] = {
      // Preformatted text: a paragraph a line, its leading and repeated spaces kept.
      {"<pre>\nint main() {\n    return  0;\n}</pre>",
       {u"int main() {", std::u16string(4, nbsp) + u"return " + nbsp + u"0;", u"}"}},
      // A loose list: the marker on its paragraph's line.
      {"<ul><li><p>First</p></li><li><p>Second</p><p>more</p></li></ul>",
       {u"\u2022 First", u"\u2022 Second", u"more"}},
      // Ordered lists as they number themselves.
      {"<ol start='3'><li>c</li><li>d</li></ol><ol type='a'><li>x</li><li value='5'>y</li></ol>"
       "<ol type='I' start='4'><li>four</li></ol><ol reversed='reversed' start='2'><li>two</li>"
       "<li>one</li></ol>",
       {u"3. c", u"4. d", u"a. x", u"e. y", u"IV. four", u"2. two", u"1. one"}},
      // A nested list indents its items, not its parent's text.
      {"<ul><li>Parent<ul><li>Child</li></ul></li></ul>", {u"\u2022 Parent", u"\u2022 Child"}},
      // Ruby text in parentheses after its base; the fallback parentheses are not doubled.
      {"<p><ruby>漢<rp>(</rp><rt>kan</rt><rp>)</rp></ruby>字</p>", {u"漢(kan)字"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    auto book = OpenBytes(BuildZip(Package({{"a.xhtml", c.body}})));
    ASSERT_TRUE(book);
    EXPECT_EQ(Shown(*book), c.shown);
  }
  // The nested item is indented further than its parent.
  auto nested = OpenBytes(BuildZip(Package({{"a.xhtml", cases[3].body}})));
  ASSERT_TRUE(nested);
  std::vector<int> indents;
  for (int p = 0; p < nested->ParagraphCount(0); ++p)
    if (Paragraph paragraph = nested->GetParagraph(0, p); paragraph.Length() > 0)
      indents.push_back(paragraph.leftIndent);
  ASSERT_EQ(indents.size(), 2u);
  EXPECT_LT(indents[0], indents[1]);
  // Preformatted lines are never justified.
  auto code = OpenBytes(BuildZip(Package({{"a.xhtml", cases[0].body}})));
  ASSERT_TRUE(code);
  for (int p = 0; p < code->ParagraphCount(0); ++p)
    if (Paragraph line = code->GetParagraph(0, p); line.Length() > 0) {
      EXPECT_EQ(line.flags & (kParaAlignMask | kParaLeft), kParaLeft);
    }
}

TEST_F(EpubFileTest, DocumentsReadOnceInTheirOwnEncodingWithOldAnchors) {
  std::vector<ZipMember> members = Package(
      {{"a.xhtml", "<p>placeholder</p>"}, {"b.xhtml", ""}},
      "<item id='nav' href='nav.xhtml' properties='nav' media-type='application/xhtml+xml'/>");
  // Its contents name a fragment that is nowhere: the entry leads to the document.
  members.push_back(
      {"OPS/nav.xhtml",
       "<html xmlns='http://www.w3.org/1999/xhtml' xmlns:epub='http://www.idpf.org/2007/ops'>"
       "<body><nav epub:type='toc'><ol><li><a href='b.xhtml#lost'>Second</a></li></ol>"
       "</nav></body></html>"});
  // "Привет" in windows-1251 and KOI8-R, each document declaring its own code page.
  for (ZipMember& member : members) {
    if (member.name == "OPS/a.xhtml")
      member.data =
          "<?xml version='1.0' encoding='windows-1251'?>"
          "<html xmlns='http://www.w3.org/1999/xhtml'><body><p>\xcf\xf0\xe8\xe2\xe5\xf2</p>"
          "<p><a href='b.xhtml#old'>link</a></p></body></html>";
    if (member.name == "OPS/b.xhtml")
      member.data =
          "<?xml version='1.0' encoding='KOI8-R'?>"
          "<html xmlns='http://www.w3.org/1999/xhtml'><body><p>x</p>"
          "<p><a name='old'/>\xf0\xd2\xc9\xd7\xc5\xd4</p></body></html>";
    // The spine lists the first document again, as tools do for its parts.
    if (member.name == "OPS/p.opf") {
      std::string& opf = member.data;
      opf.replace(opf.find("</manifest>"), 0,
                  "<item id='again' href='a.xhtml#part2' media-type='application/xhtml+xml'/>");
      opf.replace(opf.find("</spine>"), 0, "<itemref idref='again'/>");
    }
  }
  auto book = OpenBytes(BuildZip(members));
  ASSERT_TRUE(book);
  EXPECT_EQ(Shown(*book), (std::vector<std::u16string>{u"Привет", u"link", u"x", u"Привет"}));
  FilePos at;
  ASSERT_TRUE(book->FindAnchor(u"OPS/b.xhtml#old", at));
  EXPECT_EQ(book->GetParagraph(0, at.para).Text(), u"Привет");
  ASSERT_EQ(state.EntryCount(), 1);
  EXPECT_EQ(book->GetParagraph(0, state.Entries()[0].pos.para).Text(), u"x");
}

// A document that is not well-formed XML is read again as HTML, from its start: nothing of it
// is lost or doubled. One that neither reading can take keeps the rest of the book and says so.
TEST_F(EpubFileTest, DocumentsThatAreNotXmlReadAsHtml) {
  std::vector<ZipMember> members =
      Package({{"a.xhtml",
                "<h1>Mail</h1><p>Write to Live Systems <debian-live@lists.debian.org> soon.</p>"
                "<p>Fish & chips<br>and peas</p><ul><li>one<li>two</ul><p>Last"},
               {"b.xhtml", "<p>Fine</p>"},
               {"c.xhtml", "<p>Lost</p>"}});
  for (ZipMember& member : members)
    if (member.name == "OPS/c.xhtml")
      member.data = "<?xml version='1.0' encoding='x-nobody'?>" + member.data;
  auto book = OpenBytes(BuildZip(members));
  ASSERT_TRUE(book);
  EXPECT_EQ(Shown(*book), (std::vector<std::u16string>{u"Mail", u"Write to Live Systems soon.",
                                                       u"Fish & chips", u"and peas", u"\u2022 one",
                                                       u"\u2022 two", u"Last", u"Fine"}));
  ASSERT_EQ(state.EntryCount(), 1);
  EXPECT_EQ(book->GetParagraph(0, state.Entries()[0].pos.para).Text(), u"Mail");
  EXPECT_EQ(errors.messages,
            (std::vector<std::u16string>{u"A part of this book cannot be read: OPS/c.xhtml"}));
}

// The rules books write: by ancestors, by id, hiding without display, and how lists are marked.
TEST_F(EpubFileTest, CssRulesByAncestorsIdsVisibilityAndListStyles) {
  const std::string head =
      "<head><style type='text/css'>div.note p { display: none } #lead { text-align: center }"
      " section > p { font-weight: bold } .ghost { visibility: hidden } p:first-line, p { }"
      " ol.roman { list-style-type: upper-roman } ul.plain { list-style: none }"
      " li.square { list-style-type: square }</style></head>";
  auto book = OpenBytes(BuildZip(Package(
      {{"a.xhtml",
        head + "<body><p id='lead'>Lead</p><div class='note'><p>Hidden</p></div>"
               "<section><p>Strong</p><div><p>Weak</p></div></section>"
               "<p class='ghost'>Ghost</p><ol class='roman'><li>one</li><li>two</li></ol>"
               "<ul class='plain'><li>bare</li><li class='square'>boxed</li></ul></body>"}})));
  ASSERT_TRUE(book);
  EXPECT_EQ(Shown(*book), (std::vector<std::u16string>{u"Lead", u"Strong", u"Weak", u"I. one",
                                                       u"II. two", u"bare", u"\u25AA boxed"}));
  std::vector<Paragraph> shown;
  for (int p = 0; p < book->ParagraphCount(0); ++p)
    if (Paragraph paragraph = book->GetParagraph(0, p); paragraph.Length() > 0)
      shown.push_back(paragraph);
  EXPECT_EQ(shown[0].flags & kParaAlignMask, kParaCenter);
  EXPECT_NE(shown[1].Attrs()[0] & kAttrBold, 0);
  EXPECT_EQ(shown[2].Attrs()[0] & kAttrBold, 0);
}

// A page begins at every document of the spine and at every h1, and where the CSS breaks pages;
// the CSS margins above and below blocks part their paragraphs, the larger of two meeting.
TEST_F(EpubFileTest, ChaptersPageBreaksAndMargins) {
  const std::string head =
      "<head><style type='text/css'>.break { page-break-before: always } .after { break-after: "
      "page } .roomy { margin: 1em 0 2em } .huge { margin-top: 1000000000em }</style></head>";
  auto book = OpenBytes(BuildZip(Package(
      {{"a.xhtml", head + "<body><p>One</p><h1>Head</h1><h2>Sub</h2><p class='roomy'>Roomy</p>"
                          "<p>Next</p><p class='break'>Broken</p><p class='after'>Before</p>"
                          "<p class='huge'>Far</p></body>"},
       {"b.xhtml", "<body><p>Second</p></body>"},
       {"c.xhtml", "<body><h2>Part</h2><h1>Third</h1><p>Last</p></body>"}})));
  ASSERT_TRUE(book);
  struct Case {
    std::u16string text;
    std::uint8_t breakBefore;
    int spaceBefore;  // 1/25 inch: an em is a sixth of an inch
  } cases[] = {{u"One", kBreakChapter, 0},
               {u"Head", kBreakChapter, 0},
               {u"Sub", 0, 0},
               {u"Roomy", 0, 4},
               {u"Next", 0, 8},
               {u"Broken", kBreakPage, 0},
               {u"Before", 0, 0},
               {u"Far", kBreakPage, 500},
               {u"Second", kBreakChapter, 0},
               // The h1 that follows its document's start without text between begins no page
               // of its own.
               {u"Part", kBreakChapter, 0},
               {u"Third", 0, 0},
               {u"Last", 0, 0}};
  std::vector<Paragraph> shown;
  for (int p = 0; p < book->ParagraphCount(0); ++p)
    if (Paragraph paragraph = book->GetParagraph(0, p); paragraph.Length() > 0)
      shown.push_back(paragraph);
  ASSERT_EQ(shown.size(), std::size(cases));
  for (std::size_t k = 0; k < shown.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(shown[k].Text(), cases[k].text);
    EXPECT_EQ(shown[k].breakBefore, cases[k].breakBefore);
    EXPECT_EQ(shown[k].spaceBefore, cases[k].spaceBefore);
  }
}

// Superscripts, subscripts, struck and monospace text by their elements and by CSS, which also
// takes each of them back; a note's mark is a superscript.
TEST_F(EpubFileTest, InlineLooksByElementsAndCss) {
  const std::string head =
      "<head><style type='text/css'>.up { vertical-align: super } .flat { vertical-align: "
      "baseline } .gone { text-decoration: line-through } .live { text-decoration: none }"
      " .fixed { font-family: 'Courier New', monospace } .sans { font-family: sans-serif }"
      " .caps { font-variant: small-caps }</style></head>";
  auto book = OpenBytes(BuildZip(Package(
      {{"a.xhtml",
        head + "<body><p>H<sub>2</sub>O E<sup>2</sup> <s>x</s><del>y</del> <code>c</code>"
               "<kbd>k</kbd></p><p><span class='up'>u</span><sup class='flat'>f</sup>"
               "<span class='gone'>g</span><s class='live'>l</s><span class='fixed'>m</span>"
               "<code class='sans'>n</code><span class='caps'>c</span></p></body>"}})));
  ASSERT_TRUE(book);
  const Paragraph elements = book->GetParagraph(0, 0);
  ASSERT_EQ(elements.Text(), u"H2O E2 xy ck");
  const Paragraph css = book->GetParagraph(0, 1);
  ASSERT_EQ(css.Text(), u"ufglmnc");
  struct Case {
    const Paragraph* paragraph;
    int at;
    Attr looks;
  } cases[] = {{&elements, 0, 0},
               {&elements, 1, kAttrSubscript},
               {&elements, 5, kAttrSuperscript},
               {&elements, 7, kAttrStrike},
               {&elements, 8, kAttrStrike},
               {&elements, 10, kAttrMonospace},
               {&elements, 11, kAttrMonospace},
               {&css, 0, kAttrSuperscript},
               {&css, 1, 0},
               {&css, 2, kAttrStrike},
               {&css, 3, 0},
               {&css, 4, kAttrMonospace},
               {&css, 5, 0},
               {&css, 6, kAttrSmallCaps}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(c.paragraph->Attrs()[static_cast<std::size_t>(c.at)] & kAttrLookBits, c.looks);
  }
}

}  // namespace
}  // namespace tovin
