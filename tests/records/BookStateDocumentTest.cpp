/*
 * Follows a book's stored record through opening, parsing again and closing. The fixture writes a
 * small novel, and Record and Remember read and plant its record directly in the settings store,
 * so the tests see what Book really stored. Opening takes format and encoding from the record
 * where they are usable, saving a position writes the record and bookmarks, and closing a new book
 * writes the record alone. Several tests therefore close the book before looking at the store.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/CodePages.h"
#include "core/FormatChoice.h"
#include "core/TextFile.h"
#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookRecord.h"
#include "records/BookState.h"

namespace tovin {
namespace {

// How opening, parsing again and closing a book use its record.
class BookStateDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(book) << "Chapter one\n\nIt was a dark night.\n\nChapter two\n\nAnd so on.\n";
  }
  std::u16string Path() const { return FromUtf8(book.string()); }
  // The record is a value named after the file without its folder. A value that does not exist and
  // one that does not parse both give nullopt.
  std::optional<BookRecord> Record() {
    std::optional<std::u16string> data =
        Profile::Application().Store().ReadString(BookmarksKey(), u"novel.txt");
    return data ? BookRecord::Parse(*data) : std::nullopt;
  }
  // Plants a record as if the book had been open before, replacing one that is already there.
  void Remember(int format, int encoding) {
    Profile::Application().Store().WriteString(BookmarksKey(), u"novel.txt",
                                               BookRecord{format, encoding, 1, Path()}.Format());
  }

  testing::ScopedSettings settings;
  testing::TempDir dir;
  // The path is built from dir, and members are initialised in the order of their declaration, so
  // this one has to stay below it.
  std::filesystem::path book = dir.File("novel.txt");
};

TEST_F(BookStateDocumentTest, NewBookTakesDefEncodingAndGetsItsRecordWhenClosed) {
  // Encodings are kept as indices into the code page table, not as code page numbers, so 1251 has
  // to be looked up first.
  const int cp1251 = FindCodePage(1251);
  ASSERT_GE(cp1251, 0);
  Profile::Application().WriteInt(u"Parameters", u"DefEncoding", cp1251);
  {
    // The inner scope closes the book. Until then Record finds nothing, which shows that opening
    // alone does not write.
    std::unique_ptr<Book> document = Book::Open(Path());
    ASSERT_TRUE(document);
    EXPECT_EQ(document->Encoding(), cp1251);
    EXPECT_EQ(document->Main().Encoding(), cp1251);
    EXPECT_EQ(document->State().Format(), kFormatAuto);
    // The reader's headings were normalised after parsing.
    EXPECT_GE(document->State().EntryCount(), 2);
    EXPECT_EQ(document->State().TopLevelCount(), document->State().EntryCount());
    EXPECT_EQ(document->State().EntryText(0, document.get()), u"Chapter one");
    EXPECT_FALSE(Record());
  }
  std::optional<BookRecord> record = Record();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->format, kFormatAuto);
  EXPECT_EQ(record->encoding, cp1251);
  EXPECT_EQ(record->path, Path());
  // Closing wrote the record only; the bookmarks and position wait for a save.
  EXPECT_FALSE(Profile::Application().Store().KeyExists(BookmarksKey() + u"\\novel.txt"));
}

TEST_F(BookStateDocumentTest, RememberedChoicesAreUsedWhenThisMachineHasThem) {
  struct Case {
    int storedFormat, storedEncoding;
    int format, encoding;
  };
  const int cp866 = FindCodePage(866);
  // CodePageCount() is one past the last valid index and -7 is below the valid range, so both
  // encodings fall back to -1, just as the unusable formats fall back to automatic choice.
  const Case cases[] = {
      {kFormatIndentedFirstLine, cp866, kFormatIndentedFirstLine, cp866},
      {kFormatPng, CodePageCount(), kFormatAuto, -1},  // pictures are detected afresh
      {kFormatJpeg + 10, -7, kFormatAuto, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedFormat);
    // The previous pass closed its book before this line, so whatever that left in the store is
    // replaced here.
    Remember(c.storedFormat, c.storedEncoding);
    std::unique_ptr<Book> document = Book::Open(Path());
    ASSERT_TRUE(document);
    EXPECT_EQ(document->Format(), c.format);
    EXPECT_EQ(document->Encoding(), c.encoding);
    EXPECT_EQ(document->State().Format(), c.format);
  }
}

TEST_F(BookStateDocumentTest, ParsingAgainMarksTheRecordAndSavingWritesIt) {
  std::unique_ptr<Book> document = Book::Open(Path());
  ASSERT_TRUE(document);
  int headings = document->State().EntryCount();
  document->State().AddBookmark(u"here", {2, 3, 0});
  // Setting the position saves the state, the new bookmark included, which is why it no longer
  // counts as changed.
  document->SetLastPosition({2, 0, 0});
  EXPECT_FALSE(document->State().Changed());

  ASSERT_TRUE(document->Reparse(kFormatMacLinePerParagraph, FindCodePage(1252), nullptr));
  EXPECT_TRUE(document->State().Changed());
  EXPECT_EQ(document->State().EntryCount(), headings + 1);  // no headings offered again
  // Parsing again only marks the state as changed. This call writes the new format and encoding
  // that the next two lines read from the store.
  document->SetLastPosition({0, 0, 0});
  EXPECT_EQ(Record()->format, kFormatMacLinePerParagraph);
  EXPECT_EQ(Record()->encoding, FindCodePage(1252));
  // Closing first makes sure that the second opening reads the stored record, not anything the
  // first book still holds.
  document.reset();

  std::unique_ptr<Book> again = Book::Open(Path());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Main().Format(), kFormatMacLinePerParagraph);
  EXPECT_EQ(again->State().Position(), (FilePos{0, 0, 0}));
  EXPECT_EQ(again->State().BookmarkCount(), 1);
}

TEST_F(BookStateDocumentTest, RecordKeepsTheFullPathOfARelativeName) {
  std::filesystem::path previous = std::filesystem::current_path();
  // The book is opened and closed within these braces, while the relative name still resolves to
  // the temporary folder.
  std::filesystem::current_path(dir.Path());
  { EXPECT_TRUE(Book::Open(u"./novel.txt")); }
  std::filesystem::current_path(previous);
  EXPECT_EQ(Record()->path, Path());
}

TEST_F(BookStateDocumentTest, BookThatDoesNotOpenLeavesNoRecord) {
  EXPECT_FALSE(Book::Open(FromUtf8(dir.File("missing.txt").string())));
  // Not even the parent key may appear, so a failed opening must not touch the store.
  EXPECT_FALSE(Profile::Application().Store().KeyExists(BookmarksKey()));
}

}  // namespace
}  // namespace tovin
