/*
 * Tests opening a book, from its path through the remembered format and encoding to the parsed
 * text, and what happens to text and record when a book is parsed again or refused. Files are
 * written into the directory of the temporary settings, and records are made through BookState
 * before Book::Open reads them. The tests tell the choice kept by the book, where -1 means detect,
 * from the format its main text was really read in. Failures are checked by a null result, the
 * messages caught by the error sink and an unchanged record.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/TextFile.h"
#include "fakes/PackedBookWriter.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "records/BookStore.h"

namespace tovin {
namespace {

class BookTest : public ::testing::Test {
 protected:
  // Binary mode keeps line ends as given, which the paragraph counts rely on. The returned path is
  // the form Book::Open takes.
  std::u16string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(settings.Dir().File(name), std::ios::binary) << bytes;
    return settings.Dir().File(name).u16string();
  }
  // Stores the choices as an earlier reading would have left them. It must run before the
  // Book::Open that is to find them.
  void Remember(const std::u16string& path, int format, int encoding) {
    BookState state = BookState::Load(path);
    state.SetFormat(format);
    state.SetEncoding(encoding);
    state.Save({});
  }

  testing::ScopedSettings settings;
};

TEST_F(BookTest, PathsThatNameNoBookOpenNothing) {
  std::u16string file = Write("a.txt", "text");
  EXPECT_EQ(Book::Open(u"/no/such/book.txt"), nullptr);
  // A directory exists but is no book.
  EXPECT_EQ(Book::Open(settings.Dir().Path().u16string()), nullptr);
  // A path running on past a file names a member of an archive; this file is none.
  EXPECT_EQ(Book::Open(file + u"/member.txt"), nullptr);
  EXPECT_EQ(Book::Open(u""), nullptr);
}

// The empty book of dictionary mode.
TEST_F(BookTest, TheNullDeviceIsAnEmptyBook) {
  // Even with no text there is one paragraph, shown as a single space, while the end position
  // stays 0.
  auto document = Book::Open(u"/dev/null");
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->Main().ParagraphCount(0), 1);
  EXPECT_EQ(document->Main().EndPosition(0), 0);
  EXPECT_EQ(document->GetParagraph(0, 0).Text(), u" ");
}

TEST_F(BookTest, ParagraphsForLayout) {
  // The two byte pairs are U+0259 and U+02AF in UTF-8, so detection has to arrive at code page
  // 65001.
  std::u16string path = Write("a.txt", "first\n\n\xC9\x99 and \xCA\xAF!\n");
  auto document = Book::Open(path);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->FileName(), path);
  EXPECT_EQ(document->Main().Format(), 0);
  EXPECT_EQ(CodePageNumber(document->Main().Encoding()), 65001);
  // The book reports the stored choice, still -1 for detection, while its main text reports what
  // was detected.
  EXPECT_EQ(document->Format(), -1);
  EXPECT_EQ(document->Encoding(), -1);

  // An empty line is given to layout as one space, so its length is 1 and not 0. A paragraph
  // number past the end is answered the same way instead of failing.
  Paragraph empty = document->GetParagraph(0, 1);
  EXPECT_EQ(empty.Text(), u" ");
  EXPECT_EQ(empty.Attrs()[0], 0);
  EXPECT_EQ(document->ParagraphLength(0, 1), 1);
  EXPECT_EQ(document->ParagraphLength(0, 99), 1);
  EXPECT_EQ(document->GetParagraph(0, 99).Text(), u" ");

  Paragraph phonetic = document->GetParagraph(0, 2);
  ASSERT_EQ(phonetic.Text(), u"\u0259 and \u02AF!");
  // Index 0 and index 6 hold the phonetic letters; the five characters of " and " lie between them
  // and the exclamation mark follows at 7.
  const Attr expected[] = {kAttrSymbol, 0, 0, 0, 0, 0, kAttrSymbol, 0};
  EXPECT_TRUE(std::equal(phonetic.Attrs().begin(), phonetic.Attrs().end(), std::begin(expected),
                         std::end(expected)));
  // With no secondary text set, body -1 falls back to the main text and an anchor search finds
  // nothing.
  EXPECT_EQ(&document->TextFileFor(-1), &document->Main());
  FilePos pos;
  EXPECT_FALSE(document->FindInSecondary(u"x", pos));
}

TEST_F(BookTest, RememberedChoicesAreUsedUnlessUnusable) {
  // Every second line starts with a space, six of twelve, which is enough for format 1 to be
  // detected.
  std::string indented;
  for (int i = 0; i < 12; ++i) indented += (i % 2 ? " indented line\n" : "plain line\n");
  std::u16string path = Write("b.txt", indented);
  {
    auto document = Book::Open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->Main().Format(), 1);
  }
  // The first document is closed by now, so the next open is the one that finds these choices.
  // They win over the detected format 1.
  Remember(path, 2, FindCodePage(866));
  {
    auto document = Book::Open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->Format(), 2);
    EXPECT_EQ(document->Main().Format(), 2);
    EXPECT_EQ(CodePageNumber(document->Main().Encoding()), 866);
  }
  // A picture is detected again at every open; an encoding beyond the list is "Auto".
  Remember(path, 5, CodePageCount());
  auto document = Book::Open(path);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->Format(), -1);
  EXPECT_EQ(document->Encoding(), -1);
  EXPECT_EQ(document->Main().Format(), 1);
}

TEST_F(BookTest, ABookThatFailsToOpenKeepsItsRecordAsItWas) {
  std::u16string path = Write("not-xml.txt", "plain text, not a FictionBook\n");
  // Format 4 forces plain text to be read as FictionBook, which makes the open fail.
  Remember(path, 4, -1);
  SettingsStore& store = SettingsStore::Default();
  const std::u16string key = Profile::Application().SectionKey(u"Bookmarks");
  std::optional<std::u16string> before = store.ReadString(key, u"not-xml.txt");
  ASSERT_TRUE(before);
  testing::RecordingErrorSink errors;
  EXPECT_EQ(Book::Open(path), nullptr);
  // The whole stored string is compared, so a changed stamp, position or choice would each show up
  // here.
  EXPECT_EQ(store.ReadString(key, u"not-xml.txt"), before);
}

// A packed book that its reader refuses is no book: nothing opens, after the reader's message,
// and its record stays as it was.
TEST_F(BookTest, ARefusedPalmDocOrTcrBookOpensNothing) {
  std::string cut = testing::MakePalmDoc("text of the book");
  testing::PutBe16(cut, 76, 9);  // more database records than the file holds
  // The TCR literal is in two pieces because a hex escape takes in every hex digit after it, and
  // "ab" would become part of \x05. That byte announces five characters where only two follow.
  struct Case {
    const char* name;
    std::string bytes;
    const char16_t* message;
  } cases[] = {
      {"book.pdb", cut, u"Invalid or unsupported PDB file"},
      {"book.tcr",
       "!!8-Bit!!\x05"
       "ab",
       u"Invalid or unsupported TCR file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RecordingErrorSink errors;
    std::u16string path = Write(c.name, c.bytes);
    EXPECT_EQ(Book::Open(path), nullptr);
    // Comparing the whole list also proves that the message came once only.
    EXPECT_EQ(errors.messages, std::vector<std::u16string>{c.message});
    // The refused file must not turn up as the book to reopen at the next start.
    EXPECT_NE(LastBook(), path);
  }
}

// Running out of memory anywhere while a book opens is reported once and opens nothing; any
// other exception is a fault that is not hidden.
TEST_F(BookTest, OnlyRunningOutOfMemoryIsCaughtAndItIsReported) {
  std::u16string path = Write("d.txt", "text\n");
  testing::RecordingErrorSink errors;
  // Opening calls this factory on its way, so a throw from here reaches the same handler as a
  // failed allocation while parsing.
  auto noMemory = [](const std::u16string&) -> std::unique_ptr<LoadProgress> {
    throw std::bad_alloc();
  };
  EXPECT_EQ(Book::Open(path, noMemory), nullptr);
  EXPECT_EQ(errors.messages,
            std::vector<std::u16string>{u"Not enough memory to open '" + path + u"'"});
  auto fault = [](const std::u16string&) -> std::unique_ptr<LoadProgress> {
    throw std::logic_error("fault");
  };
  // The exception must pass through to the caller, not be turned into a null result.
  EXPECT_THROW(Book::Open(path, fault), std::logic_error);
}

TEST_F(BookTest, OpeningOffersHeadingsAndKeepsThePosition) {
  std::u16string path = Write("c.txt", "Chapter one\n\nText of it.");
  auto document = Book::Open(path);
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->State().EntryCount(), 1);
  // The short first line followed by an empty one is taken as a heading of the top level, 0.
  EXPECT_EQ(document->State().Entry(0).level, 0);
  document->SetLastPosition({2, 3, 0});
  // The position is read through a second BookState while the document is still open, so it must
  // already be in the store by then.
  EXPECT_EQ(BookState::Load(path).Position(), (FilePos{2, 3, 0}));
}

// Choosing the format the book is already read in parses nothing and leaves its record alone:
// it still asks for detection next time.
TEST_F(BookTest, ReparseWithTheCurrentFormatOnlyKeepsTheChoice) {
  auto document = Book::Open(Write("same.txt", "one\ntwo\n"));
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->State().Format(), -1);
  // The address of the main text serves as proof: if it is unchanged, no new text was made.
  TextFile* current = &document->Main();
  ASSERT_TRUE(document->Reparse(current->Format(), document->Encoding(), nullptr));
  EXPECT_EQ(&document->Main(), current);
  EXPECT_EQ(document->Format(), current->Format());
  // Only the open book takes over the choice; the state that would be saved keeps -1.
  EXPECT_EQ(document->State().Format(), -1);
}

TEST_F(BookTest, ReparseReplacesTheTextOnlyOnSuccess) {
  // Format 0 ends paragraphs at \n only and finds "one\rtwo" and "three\r". Format 2 also ends
  // them at a lone \r and finds three, the final \r starting no fourth.
  std::u16string path = Write("d.txt", "one\rtwo\nthree\r");
  auto document = Book::Open(path);
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->Main().Format(), 0);
  EXPECT_EQ(document->Main().ParagraphCount(0), 2);

  int cp1252 = FindCodePage(1252);
  ASSERT_TRUE(document->Reparse(2, cp1252, nullptr));
  EXPECT_EQ(document->Main().ParagraphCount(0), 3);
  EXPECT_EQ(document->Format(), 2);
  EXPECT_EQ(document->Encoding(), cp1252);
  EXPECT_EQ(document->State().Format(), 2);
  EXPECT_EQ(document->State().Encoding(), cp1252);

  // The same format and encoding again parse nothing.
  TextFile* current = &document->Main();
  ASSERT_TRUE(document->Reparse(2, cp1252, nullptr));
  EXPECT_EQ(&document->Main(), current);

  // FictionBook is not read yet: the old text and choices stay.
  EXPECT_FALSE(document->Reparse(4, -1, nullptr));
  EXPECT_EQ(&document->Main(), current);
  EXPECT_EQ(document->Format(), 2);

  // Unlike Reparse with equal choices, Reload makes a new text every time it succeeds, and it
  // keeps the chosen format and encoding.
  ASSERT_TRUE(document->Reload());
  EXPECT_NE(&document->Main(), current);
  EXPECT_EQ(document->Main().Format(), 2);
  EXPECT_EQ(document->Main().Encoding(), cp1252);
}

TEST_F(BookTest, AFileCutShortAfterOpeningKeepsItsParagraphLengths) {
  // The file has 11 + 50 * 1001 = 50061 bytes, and paragraph 40 starts at 11 + 39 * 1001 = 39050,
  // far beyond the first block.
  std::string text = "first line\n";
  for (int i = 0; i < 50; ++i) text += std::string(1000, 'y') + "\n";
  std::u16string path = Write("cut.txt", text);
  auto document = Book::Open(path);
  ASSERT_NE(document, nullptr);
  // The block kept is the first one, read to choose the format and the encoding; indexing
  // reads past the cache.
  std::filesystem::resize_file(settings.Dir().File("cut.txt"), 5);
  EXPECT_EQ(document->GetParagraph(0, 0).Text(), u"first line");
  // Bytes that can no longer be read come back as spaces. The length stays at the indexed 1000, so
  // positions worked out earlier still fit.
  EXPECT_EQ(document->GetParagraph(0, 40).Text(), std::u16string(1000, u' '));
  EXPECT_EQ(document->ParagraphLength(0, 40), 1000);
}

// Writes down when progress begins and when the object is destroyed, the latter with the last
// amount reported. Updates in between leave no entry, so a test does not depend on how often they
// come. The log is held by reference and must outlive the object.
struct RecordingProgress : LoadProgress {
  explicit RecordingProgress(std::vector<std::string>& log) : log(log) {}
  void Begin(std::uint32_t total) override { log.push_back("begin " + std::to_string(total)); }
  void Update(std::uint32_t done) override { last = done; }
  ~RecordingProgress() override { log.push_back("end " + std::to_string(last)); }
  std::vector<std::string>& log;
  std::uint32_t last = 0;
};

TEST_F(BookTest, ProgressIsShownWhileParsing) {
  std::string lines;
  // 40000 lines of three bytes make the total of 120000 that both log entries show.
  for (int i = 0; i < 40000; ++i) lines += "ab\n";
  std::u16string path = Write("e.txt", lines);
  std::vector<std::string> log;
  std::u16string title;
  auto document = Book::Open(path, [&](const std::u16string& name) {
    title = name;
    return std::make_unique<RecordingProgress>(log);
  });
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(title, path);
  EXPECT_EQ(log, (std::vector<std::string>{"begin 120000", "end 120000"}));
}

// A file whose name is windows-1251 bytes opens, keeps its record under that name and opens
// again from the book read last, as Recent Files and the start-up reopen it.
TEST_F(BookTest, ANameThatIsNotUtf8OpensAndReopensFromItsRecord) {
  // These four bytes are not valid UTF-8, as 0xD7 would need a continuation byte after it. The
  // path must still lead back to exactly these bytes, or the file could not be opened again.
  const std::string bytes = "\xD7\xE0\xF1\xFB.txt";
  std::ofstream(settings.Dir().File(bytes), std::ios::binary) << "one\ntwo\nthree\n";
  const std::u16string path = FromUtf8Bytes(settings.Dir().File(bytes).string());
  {
    auto document = Book::Open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetParagraph(0, 1).Text(), u"two");
    document->SetLastPosition({2, 0, 0});
  }
  EXPECT_EQ(LastBook(), path);
  EXPECT_EQ(RecentBooks(8).paths, std::vector<std::u16string>{path});
  auto reopened = Book::Open(LastBook());
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->State().Position(), (FilePos{2, 0, 0}));
  // For display each undecodable byte becomes one replacement character. That form is for the eye
  // only, since it no longer tells the bytes apart.
  EXPECT_EQ(Displayable(path.substr(path.rfind(u'/') + 1)), u"\uFFFD\uFFFD\uFFFD\uFFFD.txt");
}

// The loading window lets the screen repaint while a book is parsed again; the page must then
// not read the source the parser is reading.
TEST_F(BookTest, ABookIsMarkedParsingWhileItsTextIsMadeAgain) {
  // Stays null during the first open, when the callback has no book to ask yet, so only the Reload
  // below adds an entry.
  Book* opened = nullptr;
  std::vector<bool> parsing;
  auto document = Book::Open(Write("p.txt", "some text"),
                             [&](const std::u16string&) -> std::unique_ptr<LoadProgress> {
                               if (opened) parsing.push_back(opened->Parsing());
                               // A null progress object is allowed; parsing then goes on without a
                               // display.
                               return nullptr;
                             });
  ASSERT_NE(document, nullptr);
  opened = document.get();
  EXPECT_FALSE(document->Parsing());
  ASSERT_TRUE(document->Reload());
  // Exactly one entry: the factory was called once, with the mark already set.
  EXPECT_EQ(parsing, std::vector<bool>{true});
  EXPECT_FALSE(document->Parsing());
}

struct AnchoredText : TextFile {
  using TextFile::TextFile;
  Paragraph GetParagraph(int, int) override { return Paragraph(u"dictionary"); }
  int ParagraphCount(int) override { return 1; }
  int ParagraphLength(int, int) override { return 10; }
  int ParagraphStart(int, int) override { return 0; }
  int EndPosition(int) override { return 10; }
  int ParagraphAt(int, int) override { return 0; }
  bool FindAnchor(std::u16string_view name, FilePos& out) override {
    out = {7, 1, 0};
    return name == u"word";
  }
};

TEST_F(BookTest, TheSecondaryTextIsBodyMinusOne) {
  auto document = Book::Open(Write("f.txt", "main"));
  ASSERT_NE(document, nullptr);
  AnchoredText dictionary(TextFileSetup{&document->Source()});
  document->SetSecondary(&dictionary);
  EXPECT_EQ(document->GetParagraph(-1, 0).Text(), u"dictionary");
  EXPECT_EQ(document->GetParagraph(0, 0).Text(), u"main");
  EXPECT_EQ(&document->TextFileFor(-1), &dictionary);
  FilePos pos;
  ASSERT_TRUE(document->FindInSecondary(u"word", pos));
  // The dictionary answers with body 0; the book replaces it with -1, so that the position leads
  // back to the secondary text.
  EXPECT_EQ(pos, (FilePos{7, 1, -1}));
  EXPECT_FALSE(document->FindInSecondary(u"other", pos));
}

TEST_F(BookTest, ALonePictureIsOnePictureParagraph) {
  // Eight bytes of PNG signature and five of filler: opening must not need a picture that can be
  // decoded.
  auto document = Book::Open(Write("g.png", std::string("\x89PNG\r\n\x1A\n rest", 13)));
  ASSERT_NE(document, nullptr);
  TextFile& picture = document->Main();
  EXPECT_EQ(picture.Format(), 5);
  EXPECT_TRUE(picture.IsPicture());
  EXPECT_EQ(picture.ParagraphCount(0), 1);
  EXPECT_EQ(picture.ParagraphLength(0, 0), 32);
  EXPECT_EQ(picture.ParagraphLength(0, 1), 0);
  EXPECT_EQ(picture.EndPosition(0), 32);
  // Position 32 is the end of the text, so the answer is 1, one past the only paragraph. The
  // length and content of that paragraph are empty, not an error.
  EXPECT_EQ(picture.ParagraphAt(0, 32), 1);
  Paragraph paragraph = document->GetParagraph(0, 0);
  EXPECT_EQ(paragraph.flags, kParaPicture);
  ASSERT_EQ(paragraph.Items().size(), 1u);
  EXPECT_EQ(paragraph.Items()[0].target, u"1");
  EXPECT_TRUE(picture.GetParagraph(0, 1).IsEmpty());
}

}  // namespace
}  // namespace tovin
