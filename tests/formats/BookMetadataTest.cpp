/*
 * Checks what is read out of books: title, authors, series, language, format and cover, and the
 * caption made from them. The table-driven test writes each case's bytes to a temporary file,
 * reads the facts and then the cover by path, and compares every field. FictionBook and Epub wrap
 * a case's fragments in otherwise complete books, so a case spells out only what it is about. An
 * error sink records throughout, because even broken books must be read without a message.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/BookMetadata.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "formats/BookMetadataReader.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

using testing::BuildZip;
using testing::ZipMember;

// Holds no zero byte before its end, so turning it into a std::string by way of a char pointer
// keeps all of it.
constexpr char kPng[] = "\x89PNG\r\n\x1A\n-the-rest";

// The document-info part names another author, "maker", who must not turn up among the book's
// authors. The second argument lands after the body, where the cases put their binary pictures.
std::string FictionBook(const std::string& titleInfo, const std::string& after = {}) {
  return "<?xml version='1.0' encoding='utf-8'?>"
         "<FictionBook xmlns='http://www.gribuser.ru/xml/fictionbook/2.0'"
         " xmlns:l='http://www.w3.org/1999/xlink'><description><title-info>" +
         titleInfo + "</title-info><document-info><author><nickname>maker</nickname></author>" +
         "</document-info></description><body><section><p>Text</p></section></body>" + after +
         "</FictionBook>";
}

// Drops the body and everything behind it, leaving the description complete but the root element
// unclosed.
std::string CutAtBody(const std::string& book) { return book.substr(0, book.find("<body>")); }

// The package lies in OPS and the page in OPS/text, so the same picture is images/cover.png from
// the manifest and ../images/cover.png from the page. Both must resolve to OPS/images/cover.png.
// The picture is always in the archive but is listed in the manifest only if the case does so.
std::string Epub(const std::string& metadata, const std::string& manifest,
                 const std::string& firstPage = "<p>text</p>") {
  return BuildZip({
      {"mimetype", "application/epub+zip", false},
      {"META-INF/container.xml",
       "<container xmlns='urn:oasis:names:tc:opendocument:xmlns:container'><rootfiles>"
       "<rootfile full-path='OPS/p.opf' media-type='application/oebps-package+xml'/>"
       "</rootfiles></container>"},
      {"OPS/p.opf",
       "<package xmlns='http://www.idpf.org/2007/opf' version='3.0'"
       " xmlns:dc='http://purl.org/dc/elements/1.1/'><metadata>" +
           metadata +
           "</metadata><manifest><item id='c1' href='text/one.xhtml'"
           " media-type='application/xhtml+xml'/>" +
           manifest + "</manifest><spine><itemref idref='c1'/></spine></package>"},
      {"OPS/text/one.xhtml",
       "<html xmlns='http://www.w3.org/1999/xhtml'><body>" + firstPage + "</body></html>"},
      {"OPS/images/cover.png", kPng},
  });
}

// The file name matters as well as the bytes, since its extension goes to the reader with the
// path. The expected metadata holds the cover's reference, while the last field holds the picture
// itself.
struct Case {
  const char* name;
  const char* file;
  std::string bytes;
  BookMetadata expected;
  int format;
  std::string cover;  // the cover's bytes as read back
};

class BookMetadataTest : public ::testing::TestWithParam<Case> {
 protected:
  // Both are made anew for each case, so files and messages cannot carry over from one to the
  // next.
  testing::TempDir dir;
  testing::RecordingErrorSink errors;
};

TEST_P(BookMetadataTest, ReadsWhatTheBookSays) {
  const Case& c = GetParam();
  const std::filesystem::path path = dir.File(c.file);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path, std::ios::binary) << c.bytes;
  std::optional<BookFacts> facts = ReadBookFacts(path.u16string());
  // Ends the test here when nothing was read, as the lines below dereference the result.
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->format, c.format);
  EXPECT_EQ(facts->metadata.title, c.expected.title);
  EXPECT_EQ(facts->metadata.authors, c.expected.authors);
  EXPECT_EQ(facts->metadata.series, c.expected.series);
  EXPECT_EQ(facts->metadata.seriesNumber, c.expected.seriesNumber);
  EXPECT_EQ(facts->metadata.language, c.expected.language);
  EXPECT_EQ(facts->metadata.cover, c.expected.cover);
  // The cover is read by a separate call that takes only the path. A reference to a picture that
  // is not there, as in FictionBookCoverMissing, must give no bytes while the facts still keep the
  // name.
  std::vector<std::uint8_t> cover = ReadBookCover(path.u16string());
  EXPECT_EQ(std::string(cover.begin(), cover.end()), c.cover);
  EXPECT_TRUE(errors.messages.empty());
}

// The first case covers several rules at once: runs of spaces and line breaks in the title become
// single spaces, name parts are joined, a nickname serves when there is no name, and the cover is
// picked by its id and not by position. Its base64 is broken by a newline and must still decode to
// the eight bytes of the PNG signature.
const Case kCases[] = {
    {"FictionBookTitleInfo",
     "tale.fb2",
     FictionBook("<author><first-name>Anna</first-name><middle-name>M.</middle-name>"
                 "<last-name>Keeper</last-name></author><author><nickname>Tock</nickname>"
                 "</author><book-title>  The Clock\n That Would </book-title>"
                 "<sequence name='Towers' number='3'/><lang>en</lang>"
                 "<coverpage><image l:href='#c.png'/></coverpage>",
                 "<binary id='other' content-type='image/png'>AAAA</binary>"
                 "<binary id='c.png' content-type='image/png'>iVBORw0K\nGgo=</binary>"),
     {u"The Clock That Would", {u"Anna M. Keeper", u"Tock"}, u"Towers", u"3", u"en", u"c.png"},
     4,
     "\x89PNG\r\n\x1A\n"},
    // The reading ends with the description: what follows may be anything.
    {"FictionBookReadOnlyToTheDescription",
     "cut.fb2",
     CutAtBody(FictionBook("<book-title>Cut</book-title>")) + "<<<not xml at all",
     {u"Cut", {}, u"", u"", u"", u""},
     4,
     ""},
    {"FictionBookCoverMissing",
     "nocover.fb2",
     FictionBook("<book-title>T</book-title><coverpage><image l:href='#gone'/></coverpage>"),
     {u"T", {}, u"", u"", u"", u"gone"},
     4,
     ""},
    {"EpubPackage",
     "calibre.epub",
     Epub("<dc:title>Winding</dc:title><dc:creator>A. One</dc:creator>"
          "<dc:creator>B. Two</dc:creator><dc:language>de</dc:language>"
          "<meta name='calibre:series' content='Clocks'/>"
          "<meta name='calibre:series_index' content='2.5'/>",
          "<item id='i' href='images/cover.png' media-type='image/png'"
          " properties='cover-image'/>"),
     {u"Winding", {u"A. One", u"B. Two"}, u"Clocks", u"2.5", u"de", u"OPS/images/cover.png"},
     7,
     kPng},
    {"EpubCollectionAndFirstPicture",
     "three.epub",
     Epub("<dc:title>Three</dc:title><meta property='belongs-to-collection' id='s'>Gears</meta>"
          "<meta refines='#s' property='group-position'>4</meta>",
          "", "<p>x</p><img src='../images/cover.png'/>"),
     {u"Three", {}, u"Gears", u"4", u"", u"OPS/images/cover.png"},
     7,
     kPng},
    {"HtmlTitle",
     "page.html",
     "<!DOCTYPE html><html><head><title>  Winding\n Clocks </title></head><body><p>x</p>"
     "</body></html>",
     {u"Winding Clocks", {}, u"", u"", u"", u""},
     8,
     ""},
    {"PlainTextHasOnlyItsName", "notes.txt", "Just some text\n", {}, 0, ""},
    {"PictureIsItsOwnCover", "pic.png", kPng, {u"", {}, u"", u"", u"", u"*"}, 5, kPng},
};

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Books, BookMetadataTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BookMetadataFactsTest, HugeTitlesAreCutAndBrokenBooksMarked) {
  testing::TempDir dir;
  testing::RecordingErrorSink errors;
  // The title is 1 << 20, or 1048576, characters long, and exactly kMaxMetadataText of them must
  // remain.
  std::ofstream(dir.File("big.fb2"), std::ios::binary)
      << FictionBook("<book-title>" + std::string(1 << 20, 'x') + "</book-title>");
  std::optional<BookFacts> big = ReadBookFacts(dir.File("big.fb2").u16string());
  ASSERT_TRUE(big);
  EXPECT_EQ(big->metadata.title.size(), kMaxMetadataText);
  // An archive that is no EPUB inside is refused by its reader, and says so without a message.
  std::ofstream(dir.File("broken.epub"), std::ios::binary)
      << BuildZip({{"mimetype", "application/epub+zip", false}});
  std::optional<BookFacts> broken = ReadBookFacts(dir.File("broken.epub").u16string());
  ASSERT_TRUE(broken);
  // A file that is there but cannot be understood still yields facts, marked unreadable; a missing
  // file yields none at all.
  EXPECT_FALSE(broken->readable);
  EXPECT_FALSE(ReadBookFacts(dir.File("missing.fb2").u16string()));
  EXPECT_TRUE(errors.messages.empty());
}

// Authors are shown only along with a title: the third row has an author but no title and falls
// back to the last part of the path, even inside an archive.
TEST(BookCaptionTest, TitleAndAuthorsElseTheFileName) {
  struct Row {
    BookMetadata metadata;
    std::u16string caption;
  };
  const Row rows[] = {
      {{u"Tale", {u"A", u"B"}}, u"Tale \u2014 A, B"},
      {{u"Tale", {}}, u"Tale"},
      {{u"", {u"A"}}, u"book.txt"},
  };
  for (const Row& row : rows) {
    // Adds the row's caption to any failure message, since all rows share one assertion.
    SCOPED_TRACE(ToUtf8(row.caption));
    EXPECT_EQ(BookCaption(row.metadata, u"/b/a.zip/book.txt"), row.caption);
  }
  // Whitespace is trimmed at both ends and each inner run becomes one space, so "\n\t " between
  // two words counts once.
  EXPECT_EQ(MetadataText(u"  two\n\t words here "), u"two words here");
  EXPECT_EQ(MetadataText(std::u16string(5000, u'x')).size(), kMaxMetadataText);
}

}  // namespace
}  // namespace tovin
