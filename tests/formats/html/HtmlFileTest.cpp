#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "core/FormatChoice.h"
#include "core/ImageDecoder.h"
#include "fakes/BookReading.h"
#include "fakes/HeadNotingDecoder.h"
#include "fakes/LargestAllocation.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/RecordingSurface.h"
#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "formats/TextFileFactory.h"
#include "formats/archive/ArchiveMember.h"
#include "formats/html/HtmlFile.h"
#include "platform/Utf.h"
#include "records/BookState.h"

namespace tovin {
namespace {

using testing::BuildZip;

const std::filesystem::path kFixtures = std::filesystem::path(TOVIN_FIXTURES);
const std::string kPng("\x89PNG\r\n\x1A\n", 8);

std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

class HtmlFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<TextFile> OpenSource(std::unique_ptr<FileSource> source) {
    file = std::make_unique<BufferedFile>(std::move(source));
    TextFileSetup setup;
    setup.file = file.get();
    setup.headings = &state;
    setup.images = &decoder;
    return MakeTextFile(setup);
  }
  std::unique_ptr<TextFile> Open(const std::filesystem::path& path, int blockSize = 16384) {
    auto source = std::make_unique<FileSource>(path.u16string(), blockSize);
    if (!source->OpenFile()) return nullptr;
    return OpenSource(std::move(source));
  }
  // Writes the bytes to a file of that path under the test's folder.
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = settings.Dir().File(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::vector<std::u16string> Texts(TextFile& book, int body) {
    return testing::ShownTexts(book, body);
  }
  std::string PictureHead(TextFile& book, const Paragraph& paragraph) {
    return testing::PictureHead(book, paragraph, decoder, surface);
  }

  testing::ScopedSettings settings;
  BookState state = BookState::Load(u"book.html");
  std::unique_ptr<BufferedFile> file;
  testing::HeadNotingDecoder decoder;
  testing::RecordingSurface surface;
  testing::RecordingErrorSink errors;
};

// Pages other tools wrote read as the EPUB book of the same text, whatever splits the file into
// blocks: the same paragraphs and notes, links that lead where they should, the headings as
// contents and the title in the description. pandoc writes a page of its own, calibre a ZIP
// archive of index.html, its style sheet and pictures.
TEST_F(HtmlFileTest, PagesOfOtherToolsReadAsTheEpubOfTheSameText) {
  auto epub = Open(kFixtures / "epub" / "tale-epub3.epub");
  ASSERT_TRUE(epub);
  std::vector<std::u16string> epubMain = Texts(*epub, 0);
  // pandoc numbers an EPUB's notes by chapter, a page's through the page.
  epubMain.back().back() = u'2';
  const std::vector<std::u16string> epubNotes = Texts(*epub, 1);
  const std::filesystem::path html = kFixtures / "html";
  struct Case {
    const char* what;
    std::function<std::unique_ptr<TextFile>()> open;
  };
  const Case cases[] = {
      {"pandoc, blocks of 1024", [&] { return Open(html / "tale.html", 1024); }},
      {"pandoc", [&] { return Open(html / "tale.html"); }},
      {"calibre",
       [&] {
         return OpenSource(
             OpenArchiveMember((html / "tale-calibre.htmlz").u16string(), u"/index.html"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state = BookState::Load(u"book.html");
    auto book = c.open();
    ASSERT_TRUE(book);
    EXPECT_EQ(book->Format(), kFormatHtml);
    ASSERT_EQ(book->BodyCount(), 3);
    EXPECT_EQ(book->BodyName(1), u"notes");
    EXPECT_EQ(book->BodyName(2), u"#Description");
    EXPECT_EQ(Texts(*book, 0), epubMain);
    EXPECT_EQ(Texts(*book, 1), epubNotes);
    EXPECT_EQ(Texts(*book, 2), std::vector<std::u16string>{u"The Clock Tower"});
    // The note's mark leads into the notes, the link to its chapter's heading.
    Paragraph noted = book->GetParagraph(0, 3);
    ASSERT_EQ(noted.Items().size(), 1u);
    FilePos to;
    ASSERT_TRUE(book->FindAnchor(std::u16string_view(noted.Items()[0].target).substr(1), to));
    EXPECT_EQ(to.body, 1);
    EXPECT_EQ(book->GetParagraph(1, to.para + 1).Text(),
              u"It had never done so before.\u21A9\uFE0E");
    Paragraph linked = book->GetParagraph(0, 8);
    ASSERT_EQ(linked.Items().size(), 2u);
    ASSERT_TRUE(book->FindAnchor(std::u16string_view(linked.Items()[0].target).substr(1), to));
    EXPECT_EQ(to.body, 0);
    EXPECT_EQ(book->GetParagraph(0, to.para).Text(), u"First Chapter");
    std::vector<std::pair<int, std::u16string>> contents;
    for (const ContentsEntry& entry : state.Entries())
      contents.emplace_back(entry.level, book->GetParagraph(entry.titleDoc, entry.pos.para).Text());
    EXPECT_EQ(contents, (std::vector<std::pair<int, std::u16string>>{{1, u"The Clock Tower"},
                                                                     {1, u"First Chapter"},
                                                                     {2, u"A Smaller Part"},
                                                                     {1, u"Second Chapter"}}));
  }
  EXPECT_TRUE(errors.messages.empty());
}

// The encoding is the byte-order mark's, the meta charset's, the Content-Type meta's or the XML
// declaration's, else the one detected from the same bytes whatever the block size; markup that
// is not well-formed is mended.
TEST_F(HtmlFileTest, EncodingsComeFromTheFileOrItsText) {
  // "Часы пробили тринадцать" in windows-1251 and "Часы пробили" in KOI8-R.
  const std::string cp1251 =
      "\xD7\xE0\xF1\xFB\x20\xEF\xF0\xEE\xE1\xE8\xEB\xE8\x20\xF2\xF0\xE8\xED\xE0\xE4\xF6\xE0\xF2"
      "\xFC";
  const std::string koi8 = "\xFE\xC1\xD3\xD9\x20\xD0\xD2\xCF\xC2\xC9\xCC\xC9";
  const std::u16string russian = u"Часы пробили тринадцать";
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string first;
  };
  const Case cases[] = {
      {"meta charset, not well-formed",
       "<html><head><meta charset=windows-1251><title>" + cp1251 + "</title><body><p>" + cp1251 +
           "<p>two<br>three",
       russian},
      {"content-type meta",
       "<!DOCTYPE html><html><head><meta http-equiv='Content-Type' content='text/html; "
       "charset=koi8-r'></head><body><p>" +
           koi8 + "</p></body></html>",
       u"Часы пробили"},
      {"byte-order mark", "\xEF\xBB\xBF<html><body><p>\xC3\xA9t\xC3\xA9</p></body></html>", u"été"},
      {"UTF-16 byte-order mark", Utf16Le(u"\uFEFF<html><p>été"), u"été"},
      {"xml declaration",
       "<?xml version='1.0' encoding='windows-1251'?><html xmlns='http://www.w3.org/1999/xhtml'>"
       "<body><p>" +
           cp1251 + "</p></body></html>",
       russian},
      {"xml declaration, not well-formed",
       "<?xml version='1.0' encoding='windows-1251'?><html><body><p>" + cp1251 + "<br></body>",
       russian},
      {"xhtml namespace, not well-formed",
       "<html xmlns='http://www.w3.org/1999/xhtml'><head><meta "
       "charset=windows-1251></head><body><p>" +
           cp1251 + "<br></body>",
       russian},
      {"detected", "<html><body><p>" + cp1251 + "</p><p>" + cp1251 + "</p></body></html>", russian},
      {"detected past the first block",
       "<html><head><style>" + std::string(1500, ' ') + "</style></head><body><p>" + cp1251 +
           "</p><p>" + cp1251 + "</p></body></html>",
       russian},
  };
  for (const Case& c : cases) {
    for (int block : {1024, 16384}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(block));
      auto book = Open(Write("page.html", c.bytes), block);
      ASSERT_TRUE(book);
      EXPECT_EQ(book->Format(), kFormatHtml);
      std::vector<std::u16string> main = Texts(*book, 0);
      ASSERT_FALSE(main.empty());
      EXPECT_EQ(main[0], c.first);
    }
  }
  auto book = Open(Write("page.html", cases[0].bytes));
  ASSERT_TRUE(book);
  EXPECT_EQ(Texts(*book, 0), (std::vector<std::u16string>{russian, u"two", u"three"}));
  ASSERT_EQ(book->BodyCount(), 2);  // no notes
  EXPECT_EQ(Texts(*book, 1), std::vector<std::u16string>{russian});
  EXPECT_TRUE(errors.messages.empty());
}

// Hostile pages open with the text that can be read: elements nested 100 000 deep, as HTML or
// after an XML declaration, tags never closed, a charset no code page answers to.
TEST_F(HtmlFileTest, HostilePagesKeepTheirText) {
  std::string deep;
  for (int k = 0; k < 100000; ++k) deep += "<div><b>";
  std::string deepClosed = "<?xml version='1.0'?><html><body>";
  for (int k = 0; k < 100000; ++k) deepClosed += "<div>";
  deepClosed += "Deep text";
  for (int k = 0; k < 100000; ++k) deepClosed += "</div>";
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string first;
  };
  const Case cases[] = {
      {"nested and unclosed", "<!DOCTYPE html><html><body>" + deep + "Deep text<p>more<p>more",
       u"Deep text"},
      {"nested after an xml declaration", deepClosed + "</body></html>", u"Deep text"},
      {"unknown charset", "<html><head><meta charset=x-no-such-code-page></head><body><p>Some text",
       u"Some text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto book = Open(Write("page.html", c.bytes));
    ASSERT_TRUE(book);
    std::vector<std::u16string> main = Texts(*book, 0);
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(main[0], c.first);
  }
}

// A page whose start reads as XML is read as XML, and one that proves otherwise past its start
// (a line break left open, a paragraph closing where another opened) is read again by the HTML
// parser: each reads as the HTML parser alone reads it, in blocks of any size.
TEST_F(HtmlFileTest, PagesThatLookLikeXmlReadAsTheHtmlParserReadsThem) {
  std::string start = "<!DOCTYPE html>\n<html lang='en'><head><title>Look</title></head><body>";
  for (int k = 0; k < 400; ++k)
    start += "<h2 id='h" + std::to_string(k) + "'>Part " + std::to_string(k) +
             "</h2><p>Words of &amp; part <em>" + std::to_string(k) + "</em>.</p>\n";
  const std::string end = "</body></html>\n";
  struct Case {
    const char* what;
    std::string late;
    std::u16string last;
  };
  const Case cases[] = {
      {"well formed", "<p>Last one.</p>", u"Last one."},
      {"a line break left open", "<p>Two<br>lines</p><p>Last one.</p>", u"Last one."},
      {"a paragraph left open", "<p>Open<p>Last one.</p>", u"Last one."},
      {"an entity of HTML's", "<p>Last&nbsp;one.</p>", u"Last\u00A0one."},
  };
  for (const Case& c : cases) {
    for (int block : {1024, 16384}) {
      SCOPED_TRACE(std::string(c.what) + " in blocks of " + std::to_string(block));
      errors.messages.clear();
      std::string page = start + c.late + end;
      auto book = Open(Write("page.html", page), block);
      ASSERT_TRUE(book);
      const std::vector<std::u16string> read = Texts(*book, 0);
      book.reset();
      // Upper-case tags keep a page from the XML reading from its start.
      std::string html = page;
      html.replace(html.find("<title>"), 7, "<TITLE>");
      html.replace(html.find("</title>"), 8, "</TITLE>");
      auto parsed = Open(Write("parsed.html", html), block);
      ASSERT_TRUE(parsed);
      EXPECT_EQ(read, Texts(*parsed, 0));
      EXPECT_EQ(read.back(), c.last);
      EXPECT_TRUE(errors.messages.empty());
    }
  }
}

// A UTF-8 page read by the HTML parser keeps its text as ranges of the file, read again when
// shown, whatever splits it into blocks: rewriting the file's letters after the page was read
// changes what is shown. Text that is not those bytes (another code page, a byte-order mark, a
// reference, a CDATA section before it) is kept itself and stays as it was read.
TEST_F(HtmlFileTest, UnchangedTextOfAPageIsReadFromTheFile) {
  std::string body;
  for (int k = 0; k < 3000; ++k)
    body += "<p class=x>Paragraph " + std::to_string(k) + " of the long page</p>\n";
  struct Case {
    const char* what;
    std::string head;
    int blockSize;
    bool fromFile;
  };
  const Case cases[] = {
      {"utf-8, blocks of 1024", "<!DOCTYPE html><html><body>", 1024, true},
      {"utf-8, blocks of 16384", "<html><body>", 16384, true},
      {"windows-1252", "<html><head><meta charset=windows-1252></head><body>", 16384, false},
      {"byte-order mark", "\xEF\xBB\xBF<html><body>", 16384, false},
      {"after a CDATA section", "<html><body><![CDATA[x]]>", 16384, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::path path = Write("long.html", c.head + body);
    auto book = Open(path, c.blockSize);
    ASSERT_TRUE(book);
    std::vector<std::u16string> texts = Texts(*book, 0);
    ASSERT_GE(texts.size(), 3000u);
    texts.erase(texts.begin(), texts.end() - 3000);
    for (int k = 0; k < 3000; k += 997)
      EXPECT_EQ(texts[static_cast<std::size_t>(k)],
                u"Paragraph " + FromUtf8(std::to_string(k)) + u" of the long page");
    std::string rewritten = c.head + body;
    for (std::size_t at = rewritten.find("long page"); at != std::string::npos;
         at = rewritten.find("long page", at))
      rewritten.replace(at, 4, "wide");
    // The first paragraph's block has left the file's cache by now.
    int first = 0;
    while (first < book->ParagraphCount(0) &&
           !book->GetParagraph(0, first).Text().starts_with(u"Paragraph 0 "))
      ++first;
    for (int p = first + 1; p < book->ParagraphCount(0); ++p) book->GetParagraph(0, p);
    std::ofstream(path, std::ios::binary) << rewritten;
    EXPECT_EQ(book->GetParagraph(0, first).Text(),
              c.fromFile ? u"Paragraph 0 of the wide page" : u"Paragraph 0 of the long page");
  }
}

// A long page is read in pieces: no allocation holds more than a small part of it, wherever the
// pieces handed to libxml2 cut its tags.
TEST_F(HtmlFileTest, ALongPageIsReadInPieces) {
  if (!testing::LargestAllocation::Watching()) GTEST_SKIP() << "needs the sanitizer's malloc hook";
  std::string page = "<!DOCTYPE html><html><head><title>t</title></head><body>\n";
  for (int k = 0; page.size() < (4u << 20); ++k)
    page += "<p class='text'>Paragraph " + std::to_string(k) + " of the page that goes on</p>\n";
  std::filesystem::path path = Write("long.html", page);
  std::size_t largest = 0;
  {
    testing::LargestAllocation watch;
    auto book = Open(path);
    ASSERT_TRUE(book);
    largest = watch.Largest();
  }
  EXPECT_LT(largest, 1u << 20);
}

// The direction of a paragraph: its dir attribute, else its language, each from the element or
// what holds it, and the book's CSS over both; "auto" and a left-to-right language leave it to
// the first letter.
TEST_F(HtmlFileTest, DirectionComesFromDirLanguageAndCss) {
  auto book = Open(Write("page.html",
                         "<!DOCTYPE html><html lang=he><head><style>.l { direction: ltr }"
                         " .r { direction: rtl }</style></head><body>"
                         "<p>one<p lang=en>two<div dir=ltr><p>three<p dir=rtl>four</div>"
                         "<p class=l>five<p dir=ltr class=r>six<p dir=auto>seven"
                         "<p xml:lang=ar lang=en>eight</body></html>"));
  ASSERT_TRUE(book);
  const std::vector<std::u16string> texts = Texts(*book, 0);
  ASSERT_EQ(texts, (std::vector<std::u16string>{u"one", u"two", u"three", u"four", u"five", u"six",
                                                u"seven", u"eight"}));
  const bool expected[] = {true, false, false, true, false, true, false, true};
  for (int p = 0; p < 8; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ((book->GetParagraph(0, p).flags & kParaRightToLeft) != 0, expected[p]);
  }
}

// Style elements and the sheets and pictures of the page's folder and those below it count;
// nothing outside the folder is read, whether the path climbs out, is absolute, names a scheme
// or goes through a symbolic link.
TEST_F(HtmlFileTest, SheetsAndPicturesComeOnlyFromTheBooksFolder) {
  Write("outside.css", "p { font-weight: bold }");
  Write("outside.png", kPng + "outside");
  Write("shelf/book/css/s.css", ".i { font-style: italic }");
  Write("shelf/book/pics/p.png", kPng);
  std::filesystem::create_symlink("../../outside.css", settings.Dir().File("shelf/book/link.css"));
  const std::string outside = settings.Dir().File("outside.css").string();
  auto book = Open(
      Write("shelf/book/page.html",
            "<!DOCTYPE html><html><head><style>.c { text-align: center }</style>"
            "<link rel=stylesheet href='css/s.css'><link rel=stylesheet href='../../outside.css'>"
            "<link rel=stylesheet href='link.css'><link rel=stylesheet href='" +
                outside +
                "'>"
                "<link rel=stylesheet href='file://" +
                outside +
                "'></head><body>"
                "<p class=c>Middle<p class=i>Soft<p><img src='pics/p.png'><p><img "
                "src='../../outside.png'>"
                "</body></html>"));
  ASSERT_TRUE(book);
  ASSERT_EQ(Texts(*book, 0), (std::vector<std::u16string>{u"Middle", u"Soft"}));
  Paragraph middle = book->GetParagraph(0, 0);
  EXPECT_EQ(middle.flags & kParaAlignMask, kParaCenter);
  EXPECT_EQ(middle.Attrs()[0] & kAttrBold, 0);
  Paragraph soft = book->GetParagraph(0, 1);
  EXPECT_EQ(soft.Attrs()[0] & (kAttrBold | kAttrItalic), kAttrItalic);
  ASSERT_EQ(book->ParagraphCount(0), 3);  // the picture outside the folder is not shown
  Paragraph picture = book->GetParagraph(0, 2);
  EXPECT_TRUE(picture.flags & kParaPicture);
  EXPECT_EQ(PictureHead(*book, picture), "\x89PNG");
  EXPECT_TRUE(errors.messages.empty());
}

// A block whose CSS avoids a page break after it keeps its last paragraph with the next one;
// its other paragraphs, and blocks that break or leave it to the page, do not.
TEST_F(HtmlFileTest, ABlockThatAvoidsABreakAfterItKeepsWithTheNext) {
  auto book = Open(Write("page.html",
                         "<html><head><style>.k { page-break-after: avoid } .a { break-after: "
                         "avoid-page } .o { break-after: auto }</style></head><body>"
                         "<div class=k><p>First<p>Last of the block</div><p>Next"
                         "<p class=a>Alone<p class=o>Open<p>End</body></html>"));
  ASSERT_TRUE(book);
  ASSERT_EQ(Texts(*book, 0), (std::vector<std::u16string>{u"First", u"Last of the block", u"Next",
                                                          u"Alone", u"Open", u"End"}));
  const bool kept[] = {false, true, false, true, false, false};
  for (int p = 0; p < 6; ++p) EXPECT_EQ(book->GetParagraph(0, p).keepWithNext, kept[p]) << p;
}

// A page inside a ZIP archive is found by its content, whatever its name, and reads its sheets
// and pictures from the archive, also from folders above its own, but never out of the archive.
TEST_F(HtmlFileTest, AMemberOfAZipReadsTheArchivesFiles) {
  Write("outside.css", "p { font-weight: bold }");
  const std::filesystem::path archive = Write(
      "books.zip", BuildZip({{"dir/page.txt",
                              "<html><head><link rel=stylesheet href='../s.css'>"
                              "<link rel=stylesheet href='../../outside.css'></head>"
                              "<body><p class=i>Soft</p><img src='pics/p.png'/></body></html>"},
                             {"s.css", ".i { font-style: italic }"},
                             {"dir/pics/p.png", kPng}}));
  auto source = OpenArchiveMember(archive.u16string(), u"/dir/page.txt");
  ASSERT_TRUE(source);
  auto book = OpenSource(std::move(source));
  ASSERT_TRUE(book);
  EXPECT_EQ(book->Format(), kFormatHtml);
  ASSERT_EQ(Texts(*book, 0), std::vector<std::u16string>{u"Soft"});
  EXPECT_EQ(book->GetParagraph(0, 0).Attrs()[0] & (kAttrBold | kAttrItalic), kAttrItalic);
  EXPECT_EQ(PictureHead(*book, book->GetParagraph(0, 1)), "\x89PNG");
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace tovin
