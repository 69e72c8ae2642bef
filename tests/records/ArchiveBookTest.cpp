/*
 * Checks that a book packed in a ZIP opens through a path made of the archive's path and the
 * member's name, and reads like the same file on disk. Write puts the samples and built archives
 * into the scoped settings folder, Book::Open reads both sides, and Contents flattens each book
 * into one string for comparison. Other tests cover paths that must open nothing and
 * SingleMemberPath, which turns the path of a one-book archive into the path of its member.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/BufferedFile.h"
#include "core/FormatChoice.h"
#include "core/ImageDecoder.h"
#include "core/TextFile.h"
#include "fakes/HeadNotingDecoder.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/RecordingSurface.h"
#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "formats/archive/ArchiveMember.h"
#include "formats/markup/StyleTable.h"
#include "platform/Profile.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"

namespace tovin {
namespace {

using testing::BuildZip;
using testing::ZipLayout;
using testing::ZipMember;

// Everything a reader hands out of every body, as one text to compare.
std::u16string Contents(Book& book) {
  // Attributes, flags and the left indent are appended as code units beside the text, so a
  // difference in formatting alone also makes two books unequal. Of the paragraph items only the
  // target is compared.
  std::u16string all;
  TextFile& text = book.Main();
  for (int body = 0; body < text.BodyCount(); ++body) {
    all += text.BodyName(body) + u"\n";
    for (int p = 0; p < text.ParagraphCount(body); ++p) {
      Paragraph paragraph = text.GetParagraph(body, p);
      all += paragraph.Text();
      for (Attr attr : paragraph.Attrs()) all += static_cast<char16_t>(attr);
      all += static_cast<char16_t>(paragraph.flags);
      all += static_cast<char16_t>(paragraph.leftIndent);
      for (const ParagraphItem& item : paragraph.Items()) all += item.target;
      all += u'\n';
    }
  }
  return all;
}

// The settings member is constructed before the constructor body runs, so LoadStyles already works
// with the scoped settings. The same folder holds the files that Write makes.
class ArchiveBookTest : public ::testing::Test {
 protected:
  ArchiveBookTest() { LoadStyles(); }
  // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
  // before the path is returned. A second call with the same name replaces the file.
  std::u16string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(settings.Dir().File(name), std::ios::binary) << bytes;
    return settings.Dir().File(name).u16string();
  }
  testing::ScopedSettings settings;
};

// A book inside an archive reads exactly as the same file outside it, however it is packed.
TEST_F(ArchiveBookTest, MembersReadAsTheFilesOutside) {
  const std::filesystem::path samples(TOVIN_SAMPLES);
  const std::string fb2 = testing::FileBytes(samples / "clock-that-would-not-stop.fb2");
  const std::string text = testing::FileBytes(samples / "chasovshchik-cp1251.txt");
  const std::u16string plainFb2 = Write("clock.fb2", fb2);
  const std::u16string plainText = Write("chasovshchik.txt", text);
  // The cases below hold raw pointers to these two books, which therefore have to stay open until
  // the loop ends.
  auto fb2Book = Book::Open(plainFb2);
  auto textBook = Book::Open(plainText);
  ASSERT_TRUE(fb2Book && textBook);

  ZipMember streamed{"streamed/clock.fb2", fb2};
  // With a data descriptor the sizes and checksum follow the member's data, so a reader cannot
  // rely on the local header for them and needs the central directory.
  streamed.dataDescriptor = true;
  ZipMember utf8Name{
      "\xD0\xBA\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB8/\xD1\x87\xD0\xB0\xD1\x81\xD1\x8B.txt", text};
  // Bit 11 of a ZIP member's flags says that its name is UTF-8, which is how the Cyrillic path in
  // the last case is found.
  utf8Name.flags = 0x0800;
  ZipLayout unix;
  unix.host = 3;
  // The false in the first member stores it without compression, so both stored and deflated data
  // are read here.
  const std::u16string archive = Write("books.zip", BuildZip({{"clock.fb2", fb2, false},
                                                              {"deep/er/clock.fb2", fb2},
                                                              streamed,
                                                              {"chasovshchik.txt", text},
                                                              utf8Name},
                                                             unix));
  struct Case {
    std::u16string member;
    Book* plain;
  } cases[] = {{u"/clock.fb2", fb2Book.get()},
               {u"/deep/er/clock.fb2", fb2Book.get()},
               {u"/streamed/clock.fb2", fb2Book.get()},
               {u"/chasovshchik.txt", textBook.get()},
               {u"/книги/часы.txt", textBook.get()}};
  for (const Case& c : cases) {
    // Narrowing each code unit to a char garbles Cyrillic names, which matters only for the text
    // of a failure message.
    SCOPED_TRACE(std::string(c.member.begin(), c.member.end()));
    auto book = Book::Open(archive + c.member);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->FileName(), archive + c.member);
    EXPECT_EQ(book->State().Path(), archive + c.member);
    EXPECT_EQ(book->Main().Format(), c.plain->Main().Format());
    EXPECT_EQ(Contents(*book), Contents(*c.plain));
  }

  // Names written on MS-DOS in cp866, as the setting says.
  Profile::Application().WriteString(u"Parameters", u"ZipEncoding", u"cp866");
  // The setting is written before this archive is opened, because it decides how the four name
  // bytes are read: as cp866 they spell the часы asked for below.
  const std::u16string dos = Write("dos.zip", BuildZip({{"\xE7\xA0\xE1\xEB.txt", text}}));
  auto book = Book::Open(dos + u"/часы.txt");
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(Contents(*book), Contents(*textBook));
}

// An EPUB is an archive itself: inside another archive it is read through the member's bytes,
// deflated or stored, and reads as the same file outside, pictures, contents and position too.
TEST_F(ArchiveBookTest, AnEpubMemberReadsAsTheBookOutside) {
  const std::string epub =
      testing::FileBytes(std::filesystem::path(TOVIN_FIXTURES) / "epub" / "tale-epub3.epub");
  // The books receive the decoder's address, so it is declared before them and destroyed after
  // them.
  testing::HeadNotingDecoder decoder;
  auto plain = Book::Open(Write("tale.epub", epub), {}, &decoder);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(plain->Main().Format(), kFormatEpub);
  const std::u16string archive =
      Write("books.zip", BuildZip({{"dir/tale.epub", epub}, {"stored.epub", epub, false}}));
  // SingleMemberPath appends the only member, so the third case opens tale.epub inside
  // tale.epub.zip.
  const std::u16string single =
      SingleMemberPath(Write("tale.epub.zip", BuildZip({{"tale.epub", epub}})));
  testing::RecordingSurface surface;
  for (const std::u16string& path :
       {archive + u"/dir/tale.epub", archive + u"/stored.epub", single}) {
    SCOPED_TRACE(ToUtf8(path));
    auto book = Book::Open(path, {}, &decoder);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->Main().Format(), kFormatEpub);
    EXPECT_EQ(book->State().Path(), path);
    EXPECT_EQ(Contents(*book), Contents(*plain));
    ASSERT_EQ(book->State().EntryCount(), plain->State().EntryCount());
    for (int k = 0; k < book->State().EntryCount(); ++k)
      EXPECT_EQ(book->State().Entry(k).pos, plain->State().Entry(k).pos);
    const Paragraph cover = book->GetParagraph(0, 0);
    ASSERT_EQ(cover.Items().size(), 1u);
    ImageResult image;
    // Clearing the noted bytes keeps the previous pass from satisfying the check. The PNG
    // signature then proves that the picture was unpacked from the inner archive and reached the
    // decoder.
    decoder.head.clear();
    EXPECT_TRUE(book->Main().GetImage(cover.Items()[0].target, surface, 100, 100, 0, image));
    EXPECT_EQ(decoder.head, "\x89PNG");
    book->SetLastPosition({0, 5, 2});
    // The position is loaded back while the book is still open, so SetLastPosition has to save at
    // once and not leave it to closing.
    EXPECT_EQ(BookState::Load(path).Position(), (FilePos{0, 5, 2}));
  }
}

TEST_F(ArchiveBookTest, MissingMembersAndFoldersOpenNothing) {
  const std::u16string archive = Write("books.zip", BuildZip({{"dir/a.txt", "text"}}));
  testing::RecordingErrorSink errors;
  // The paths name a file without its folder, a folder, a folder that does not exist, a file that
  // does not exist, and something below a file.
  for (const std::u16string member :
       {u"/a.txt", u"/dir", u"/no/a.txt", u"/dir/b.txt", u"/dir/a.txt/x"})
    EXPECT_EQ(Book::Open(archive + member), nullptr);
  // The correct path opens in the same archive, so the failures above come from the names and not
  // from the archive.
  EXPECT_NE(Book::Open(archive + u"/dir/a.txt"), nullptr);
  // Cutting after 40 bytes removes the end of central directory record, which a ZIP keeps at its
  // end and without which its members cannot be looked up.
  const std::u16string broken = Write("broken.zip", BuildZip({{"a.txt", "text"}}).substr(0, 40));
  EXPECT_EQ(Book::Open(broken + u"/a.txt"), nullptr);
  EXPECT_TRUE(errors.messages.empty());
}

// A ".zip" whose top holds one book opens that book, remembered by its path in the archive.
TEST_F(ArchiveBookTest, AnArchiveOfOneBookNamesThatBook) {
  const std::u16string one = Write("Clock.FB2.ZIP", BuildZip({{"clock.fb2", "<?xml?>"}}));
  EXPECT_EQ(SingleMemberPath(one), one + u"/clock.fb2");
  // Each of these paths must come back as given: two books, a book inside a folder, a file that is
  // no archive, another suffix, a bare suffix and a file that does not exist. A caller can
  // therefore pass a path through without checking it first.
  struct Case {
    std::u16string path;
  } unchanged[] = {{Write("two.zip", BuildZip({{"a.txt", "a"}, {"b.txt", "b"}}))},
                   {Write("folder.zip", BuildZip({{"dir/a.txt", "a"}}))},
                   {Write("notzip.zip", "plain words")},
                   {Write("one.jar", BuildZip({{"a.txt", "a"}}))},
                   {u".zip"},
                   {u"/no/such.zip"}};
  for (const Case& c : unchanged) EXPECT_EQ(SingleMemberPath(c.path), c.path);
}

}  // namespace
}  // namespace tovin
