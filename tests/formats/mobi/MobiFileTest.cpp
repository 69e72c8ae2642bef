/*
 * Opens MOBI and KF8 fixture books, whole or with patched bytes, and checks the text, contents,
 * links, pictures and messages that come out. Open and OpenBytes both put their input in the
 * fixture's file member and then go through OpenFile, which renews the book state and calls the
 * factory. File and state are shared, so they belong to the book opened last, and an earlier book
 * should not be read after the next open. The damage tests copy a good book, overwrite header
 * fields at fixed byte offsets and compare the outcome with the recorded messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>

#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "core/FormatChoice.h"
#include "fakes/BookReading.h"
#include "fakes/HeadNotingDecoder.h"
#include "fakes/LargestAllocation.h"
#include "fakes/MemorySource.h"
#include "fakes/PackedBookWriter.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/RecordingSurface.h"
#include "fakes/TempDir.h"
#include "formats/TextFileFactory.h"
#include "formats/mobi/MobiFile.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"

namespace tovin {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(TOVIN_FIXTURES);

// A file that cannot be opened gives an empty string, not an error. Code that goes on to index
// into the bytes needs a size check first, since Be32 makes none.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Offsets in record 0 of a MOBI book: its Palm DOC header, then the MOBI header.
constexpr std::size_t kTextRecordCount = 8;
// The largest size of a text record, 16 bits wide. Multiplied by the record count it bounds the
// whole text, which is how the tests below claim huge books without adding a byte to the file.
constexpr std::size_t kTextRecordSize = 10;
constexpr std::size_t kEncryption = 12;
constexpr std::size_t kCompression = 0;
constexpr std::size_t kHuffRecord = 112;
constexpr std::size_t kHuffCount = 116;
// The field holds a record number, not a file offset, so it has to be looked up in the Palm record
// list before the index can be patched.
constexpr std::size_t kNcxIndex = 244;
// In the first record of an index: the entries of the whole index.
constexpr std::size_t kIndexTotal = 36;

// Reads four bytes, highest first: 00 00 01 F4 gives 500. The casts to an unsigned byte matter
// where char is signed, because a byte such as 0xF4 would otherwise spread its sign over the
// higher bits. The caller must make sure that at + 3 lies inside the string.
std::uint32_t Be32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(
      static_cast<std::uint8_t>(bytes[at]) << 24 | static_cast<std::uint8_t>(bytes[at + 1]) << 16 |
      static_cast<std::uint8_t>(bytes[at + 2]) << 8 | static_cast<std::uint8_t>(bytes[at + 3]));
}

class MobiFileTest : public ::testing::Test {
 protected:
  // Serves books that exist only in memory, such as patched or cut copies. The block size shapes
  // how the reader sees the bytes, not what they are.
  std::unique_ptr<TextFile> OpenBytes(std::string bytes, int blockSize = 16384) {
    file = testing::MemoryFile(std::move(bytes), blockSize);
    return OpenFile();
  }
  // Returns null when the fixture itself cannot be opened, so callers assert on the result before
  // they use it.
  std::unique_ptr<TextFile> Open(const std::string& name, int blockSize = 16384, int workers = 0) {
    auto source = std::make_unique<FileSource>((kFixtures / "mobi" / name).u16string(), blockSize);
    if (!source->OpenFile()) return nullptr;
    file = std::make_unique<BufferedFile>(std::move(source));
    return OpenFile(workers);
  }
  // The file member must be set before this is called. The setup gets plain pointers to the
  // fixture's members, which keep their ownership.
  std::unique_ptr<TextFile> OpenFile(int workers = 0) {
    // A new state takes the place of the last one before its address is handed over, so the
    // entries read later are those of the book being opened now.
    state = BookState::Load(u"book.mobi");
    TextFileSetup setup;
    setup.parseWorkers = workers;
    setup.file = file.get();
    setup.headings = &state;
    setup.images = &decoder;
    return MakeTextFile(setup);
  }
  static std::vector<std::u16string> Texts(TextFile& book, int body) {
    return testing::ShownTexts(book, body);
  }
  // The result is compared with the opening bytes of known picture formats: FF D8 FF for JPEG, 89
  // followed by PNG for PNG.
  std::string PictureHead(TextFile& book, const Paragraph& paragraph) {
    return testing::PictureHead(book, paragraph, decoder, surface);
  }
  // Gives the first paragraph whose whole text is equal, or -1. Part of a paragraph does not
  // match, and callers check for -1 before they use the number as an index.
  int Find(TextFile& book, int body, std::u16string_view text) {
    for (int p = 0; p < book.ParagraphCount(body); ++p)
      if (book.GetParagraph(body, p).Text() == text) return p;
    return -1;
  }
  // Follows each entry's position into the book and takes the text found there, so a contents
  // entry with a wrong target fails the comparison. The state must still be that of the given
  // book.
  std::vector<std::u16string> Contents(TextFile& book) {
    std::vector<std::u16string> contents;
    for (const ContentsEntry& entry : state.Entries())
      contents.emplace_back(book.GetParagraph(entry.pos.body, entry.pos.para).Text());
    return contents;
  }

  // Members are built in the order they are declared, so the settings are in place before the
  // state below is loaded, and they outlive it on the way down.
  testing::ScopedSettings settings;
  BookState state = BookState::Load(u"book.mobi");
  std::unique_ptr<BufferedFile> file;
  testing::HeadNotingDecoder decoder;
  testing::RecordingSurface surface;
  testing::RecordingErrorSink errors;
};

// Books calibre writes from pandoc's EPUB book read as that book: the same text in order, the
// same contents leading to their headings, the header's title, author and language in the
// description and the cover picture first, at any block size.
TEST_F(MobiFileTest, BooksCalibreWritesReadAsTheirEpub) {
  struct Case {
    const char* name;
    int blockSize;
    const char* coverHead;
  };
  const Case cases[] = {
      {"tale-old.mobi", 16384, "\xFF\xD8\xFF\xE0"},
      {"tale-old.mobi", 1024, "\xFF\xD8\xFF\xE0"},
      {"tale-both.mobi", 16384, "\xFF\xD8\xFF\xE0"},
      {"tale.azw3", 16384, "\x89PNG"},
      {"tale.azw3", 1024, "\x89PNG"},
      {"tale-plain.azw3", 16384, "\x89PNG"},
  };
  // The digit 1 at the end of a sentence is the mark of a note, and the bullets are part of the
  // paragraph text, so both must be matched here.
  const std::vector<std::u16string> story = {
      u"First Chapter",
      u"The clock in the tower struck thirteen.1 Nobody — not even the keeper — knew why.",
      u"A Smaller Part",
      u"• one gear",
      u"• two springs",
      u"Second Chapter",
      u"See the first chapter and the keeper’s note.1"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in blocks of " + std::to_string(c.blockSize));
    auto book = Open(c.name, c.blockSize);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->Format(), kFormatMobi);
    std::vector<std::u16string> texts = Texts(*book, 0);
    // The cover and any front matter come before the first chapter, and they may differ between
    // the formats, so the comparison starts at the heading.
    auto first = std::find(texts.begin(), texts.end(), story.front());
    ASSERT_NE(first, texts.end());
    // The notes stand in the text or in their own body; the story is read in order around them.
    std::vector<std::u16string> read;
    // Notes are recognised by a phrase from their text, because their place among the paragraphs
    // depends on the format.
    std::copy_if(first, texts.end(), std::back_inserter(read), [](const std::u16string& text) {
      return text.find(u"never done") == std::u16string::npos &&
             text.find(u"wrote it down") == std::u16string::npos;
    });
    // Drops whatever follows the story. Taking the smaller size keeps a reading that is too short
    // from being padded with empty strings.
    read.resize(std::min(read.size(), story.size()));
    EXPECT_EQ(read, story);
    // The last body is the description: title, author and language, followed by the headings of
    // the contents.
    EXPECT_EQ(
        Texts(*book, book->BodyCount() - 1),
        (std::vector<std::u16string>{u"The Clock Tower", u"Ada Winder", u"en", u"First Chapter",
                                     u"A Smaller Part", u"Second Chapter"}));
    EXPECT_EQ(Contents(*book), (std::vector<std::u16string>{u"First Chapter", u"A Smaller Part",
                                                            u"Second Chapter"}));
    Paragraph cover = book->GetParagraph(0, 0);
    EXPECT_TRUE(cover.flags & kParaPicture);
    EXPECT_EQ(PictureHead(*book, cover), c.coverHead);
    // The link leads to the chapter it names.
    int linked = Find(*book, 0, story.back());
    // The paragraph that ends the story has the link to the first chapter as its first item; its
    // note mark comes later.
    ASSERT_GE(linked, 0);
    Paragraph link = book->GetParagraph(0, linked);
    ASSERT_FALSE(link.Items().empty());
    FilePos to;
    // The target starts with #, which FindAnchor expects to be taken off.
    ASSERT_TRUE(book->FindAnchor(std::u16string_view(link.Items()[0].target).substr(1), to));
    EXPECT_EQ(book->GetParagraph(to.body, to.para).Text(), u"First Chapter");
  }
  EXPECT_TRUE(errors.messages.empty());
}

// Everything a reading gives that workers could change: each paragraph's text, looks and
// links with where they lead, the contents and the messages.
std::vector<std::string> Reading(TextFile& book, const BookState& state,
                                 const std::vector<std::u16string>& messages) {
  std::vector<std::string> lines;
  for (int body = 0; body < book.BodyCount(); ++body) {
    lines.push_back(ToUtf8(book.BodyName(body)));
    for (int p = 0; p < book.ParagraphCount(body); ++p) {
      Paragraph paragraph = book.GetParagraph(body, p);
      // Each paragraph becomes one line of text, so a mismatch shows which paragraph differs and
      // in what.
      std::string line = std::to_string(book.ParagraphStart(body, p)) + " " +
                         std::to_string(paragraph.flags) + " " +
                         std::to_string(paragraph.breakBefore) + " " +
                         std::to_string(paragraph.spaceBefore) + " " +
                         ToUtf8(std::u16string(paragraph.Text())) + " ";
      for (Attr attr : paragraph.Attrs()) line += std::to_string(attr) + ",";
      for (const ParagraphItem& item : paragraph.Items()) {
        // The -1 values stand for a target that is not inside the book. A link at 4, five
        // characters long, to #a in paragraph 3 of body 0 adds " 4+5 #a 0,3"; a note adds the word
        // note before the numbers.
        FilePos to{-1, -1, -1};
        if (item.target.starts_with(u"#")) book.FindAnchor(item.target.substr(1), to);
        line += " " + std::to_string(item.start) + "+" + std::to_string(item.length) + " " +
                ToUtf8(item.target) + (item.note ? " note " : " ") + std::to_string(to.body) + "," +
                std::to_string(to.para);
      }
      lines.push_back(line);
    }
  }
  for (const ContentsEntry& entry : state.Entries())
    lines.push_back("contents " + std::to_string(entry.level) + " " +
                    std::to_string(entry.pos.para));
  for (const std::u16string& message : messages) lines.push_back(ToUtf8(message));
  return lines;
}

// A KF8 book's documents read on workers and joined in order read as one thread reads them.
TEST_F(MobiFileTest, WorkersReadAsOneThreadReads) {
  for (const char* name : {"tale.azw3", "tale-both.mobi", "pictures.azw3"}) {
    for (int block : {1024, 16384}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(block));
      std::vector<std::vector<std::string>> readings;
      // The reading with one worker comes first and is the one the other two are compared with.
      for (int workers : {1, 3, 8}) {
        // The messages are part of the reading, so those of the opening before must not be carried
        // over.
        errors.messages.clear();
        auto book = Open(name, block, workers);
        ASSERT_TRUE(book);
        readings.push_back(Reading(*book, state, errors.messages));
      }
      // Guards against three equal readings that are all nearly empty.
      EXPECT_GT(readings[0].size(), 10u);
      EXPECT_EQ(readings[1], readings[0]);
      EXPECT_EQ(readings[2], readings[0]);
    }
  }
}

// A Mobipocket book's page breaks start sections, and its pictures are its resource records;
// a KF8 book's pictures too.
TEST_F(MobiFileTest, PageBreaksStartSectionsAndPicturesAreResources) {
  auto old = Open("tale-old.mobi");
  ASSERT_TRUE(old);
  int chapter = Find(*old, 0, u"Second Chapter");
  // Strictly above 0, because the paragraph before the chapter is read next. The page break shows
  // there as an empty paragraph.
  ASSERT_GT(chapter, 0);
  EXPECT_TRUE(old->GetParagraph(0, chapter - 1).IsEmpty());
  for (const char* name : {"pictures-old.mobi", "pictures.azw3"}) {
    SCOPED_TRACE(name);
    auto book = Open(name);
    ASSERT_TRUE(book);
    int before = Find(*book, 0, u"Before the picture.");
    ASSERT_GE(before, 0);
    // The picture must be the very next paragraph, which checks its place in the text as well as
    // its bytes.
    Paragraph picture = book->GetParagraph(0, before + 1);
    ASSERT_TRUE(picture.flags & kParaPicture);
    EXPECT_FALSE(PictureHead(*book, picture).empty());
  }
}

// Hostile or damaged headers give a clear message or the text that could be read, never a
// crash nor an allocation of what they claim; a book whose text would pass the memory cap is
// refused for memory.
TEST_F(MobiFileTest, DamagedBooksAreRefusedOrKeepWhatCanBeRead) {
  const std::string good = Slurp(kFixtures / "mobi" / "tale-old.mobi");
  // The offsets below are read without bounds checks, so a missing fixture has to stop the test
  // here.
  ASSERT_GT(good.size(), 200u);
  const std::size_t record0 = Be32(good, testing::PalmEntryOffset(0));
  // Two lookups: the header field gives the record number of the index, and the record list gives
  // that record's place in the file. The last case overwrites the entry count found there with
  // 0x13000000, about 319 million.
  const std::size_t ncx = Be32(good, testing::PalmEntryOffset(Be32(good, record0 + kNcxIndex)));
  enum class Outcome { Refused, Encrypted, NoMemory, Opens };
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    Outcome outcome;
  };
  const Case cases[] = {
      {"record count past the file", [](std::string& b) { testing::PutBe16(b, 76, 0xFFFF); },
       Outcome::Refused},
      {"record offset past the file",
       [](std::string& b) { testing::PutBe32(b, testing::PalmEntryOffset(2), 0x7FFFFFF0); },
       Outcome::Refused},
      {"records out of order",
       [](std::string& b) { testing::PutBe32(b, testing::PalmEntryOffset(2), 100); },
       Outcome::Refused},
      {"no records", [](std::string& b) { testing::PutBe16(b, 76, 0); }, Outcome::Refused},
      {"cut in the record list", [](std::string& b) { b.resize(100); }, Outcome::Refused},
      {"cut in record 0", [&](std::string& b) { b.resize(record0 + 40); }, Outcome::Refused},
      {"no text records",
       [&](std::string& b) { testing::PutBe16(b, record0 + kTextRecordCount, 0); },
       Outcome::Refused},
      {"text of 4 GB",
       [&](std::string& b) {
         // 65535 records of up to 65535 bytes make 4,294,836,225 bytes, while the file keeps its
         // real size.
         testing::PutBe16(b, record0 + kTextRecordCount, 0xFFFF);
         testing::PutBe16(b, record0 + kTextRecordSize, 0xFFFF);
       },
       Outcome::NoMemory},
      {"encrypted", [&](std::string& b) { testing::PutBe16(b, record0 + kEncryption, 2); },
       Outcome::Encrypted},
      {"HUFF tables that are text",
       [&](std::string& b) {
         // This compression value sends the reader to the HUFF tables, and record 1, named as the
         // first of them, really holds text.
         testing::PutBe16(b, record0 + kCompression, 17480);
         testing::PutBe32(b, record0 + kHuffRecord, 1);
       },
       Outcome::Refused},
      {"HUFF records past the book",
       [&](std::string& b) {
         testing::PutBe16(b, record0 + kCompression, 17480);
         testing::PutBe32(b, record0 + kHuffRecord, 1);
         // Counting 65535 records from record 1 on runs far past the last record of the book.
         testing::PutBe32(b, record0 + kHuffCount, 0xFFFF);
       },
       Outcome::Refused},
      {"contents that count more entries than their records hold",
       [&](std::string& b) { testing::PutBe32(b, ncx + kIndexTotal, 0x13000000); },
       Outcome::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors.messages.clear();
    std::string bytes = good;
    c.damage(bytes);
    std::unique_ptr<TextFile> book;
    // Here the exception is expected to leave the factory. Turning it into a message is left to
    // the opener, which the next test covers.
    if (c.outcome == Outcome::NoMemory) {
      EXPECT_THROW(OpenBytes(bytes), std::bad_alloc);
      continue;
    }
    {
      // Nothing the headers claim is allocated before it is checked against the file.
      testing::LargestAllocation largest;
      ASSERT_NO_THROW(book = OpenBytes(bytes));
      // The limit is 16 MiB, while 0x13000000 index entries would take over 300 MB even at one
      // byte each.
      EXPECT_LT(largest.Largest(), 16u << 20);
    }
    switch (c.outcome) {
      case Outcome::Refused:
        EXPECT_FALSE(book);
        EXPECT_EQ(errors.messages,
                  std::vector<std::u16string>{u"Invalid or unsupported MOBI file"});
        break;
      case Outcome::Encrypted:
        EXPECT_FALSE(book);
        EXPECT_EQ(errors.messages,
                  std::vector<std::u16string>{u"This book is encrypted and cannot be opened"});
        break;
      default:
        break;
    }
  }
}

// Through the opener, a book whose text would pass the memory cap opens nothing and says memory
// ran out for it, once; so does an encrypted one with its own message.
TEST_F(MobiFileTest, TheOpenerReportsBooksTooLargeForMemory) {
  std::string bytes = Slurp(kFixtures / "mobi" / "tale.azw3");
  const std::size_t record0 = Be32(bytes, testing::PalmEntryOffset(0));
  // 65535 records of up to 0x2000 bytes claim 536,862,720 bytes of text, about 512 MB.
  testing::PutBe16(bytes, record0 + kTextRecordCount, 0xFFFF);
  testing::PutBe16(bytes, record0 + kTextRecordSize, 0x2000);
  std::filesystem::path path = settings.Dir().File("huge.azw3");
  // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
  // before the opener reads it.
  std::ofstream(path, std::ios::binary) << bytes;
  errors.messages.clear();
  EXPECT_EQ(Book::Open(path.u16string()), nullptr);
  EXPECT_EQ(errors.messages,
            std::vector<std::u16string>{u"Not enough memory to open '" + path.u16string() + u"'"});
}

// Every cut of a book, and zero-length records anywhere, give a message or some text.
TEST_F(MobiFileTest, CutBooksAndEmptyRecordsNeverCrash) {
  for (const char* name : {"tale-old.mobi", "tale.azw3"}) {
    const std::string good = Slurp(kFixtures / "mobi" / name);
    const int records =
        (static_cast<std::uint8_t>(good[76]) << 8) | static_cast<std::uint8_t>(good[77]);
    // The first cut falls just after the record count in bytes 76 and 77. The loop runs only for
    // files over 80 bytes, so the step is at least 3 and the cuts spread over the whole book.
    for (std::size_t cut = 80; cut < good.size(); cut += good.size() / 23) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
      errors.messages.clear();
      auto book = OpenBytes(good.substr(0, cut));
      EXPECT_TRUE(book || !errors.messages.empty());
    }
    // Record 0 holds the headers and is left alone. The last record is skipped because emptying a
    // record needs the offset of the one after it.
    for (int record = 1; record + 1 < records; ++record) {
      SCOPED_TRACE(std::string(name) + " record " + std::to_string(record) + " empty");
      errors.messages.clear();
      std::string bytes = good;
      std::string next = bytes.substr(testing::PalmEntryOffset(record + 1), 4);
      // A record ends where the next begins, so giving it the next one's offset makes its length
      // 0. With offsets 500, 900 and 1400, moving the second to 1400 empties it and lets the first
      // run on to 1400.
      bytes.replace(testing::PalmEntryOffset(record), 4, next);
      auto book = OpenBytes(bytes);
      EXPECT_TRUE(book || !errors.messages.empty());
    }
  }
}

// Only a "BOOKMOBI" database is a MOBI book: a Palm DOC book stays with its own reader.
TEST_F(MobiFileTest, OnlyMobiDatabasesAreMobiBooks) {
  std::string mobi = Slurp(kFixtures / "mobi" / "tale-old.mobi");
  std::string palm = mobi;
  // Bytes 60 to 67 hold the database's type and creator. Only they change, so the MOBI header in
  // record 0 is still there and must not be enough.
  palm.replace(60, 8, "TEXtREAd");
  struct Case {
    const char* what;
    std::string bytes;
    bool isMobi;
  };
  // The short case keeps the BOOKMOBI bytes but ends at 70, inside the 78-byte database header.
  const Case cases[] = {
      {"MOBI", mobi, true},
      {"Palm DOC with a MOBI header", palm, false},
      {"a Palm DOC book", testing::MakePalmDoc("Some text."), false},
      {"short", mobi.substr(0, 70), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both questions are put to the same file, one after the other, so the second also shows that
    // the first left it usable.
    auto bytes = testing::MemoryFile(c.bytes, 4096);
    EXPECT_EQ(MobiFile::IsMobi(*bytes), c.isMobi);
    EXPECT_EQ(ChooseBookFormat(*bytes) == kFormatMobi, c.isMobi);
  }
}

}  // namespace
}  // namespace tovin
