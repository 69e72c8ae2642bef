/*
 * Writes Palm DOC databases to a temporary folder and reads them back through PalmDocFile, which
 * presents the text of the records as one stream of blocks. Sound books must give their exact text
 * whatever the compression and block size. Damage in the record table refuses the book when it is
 * opened, while damage found later, as a record is read, costs only part of the text. The messages
 * recorded by the fixture tell these outcomes apart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "core/BufferedFile.h"
#include "fakes/PackedBookWriter.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "formats/palm/PalmDocFile.h"

namespace tovin {
namespace {

using testing::MakePalmDoc;
using testing::PalmEntryOffset;
using testing::PutBe16;
using testing::PutBe32;

// The one message for a refused table as well as for a file that cannot be opened.
constexpr char16_t kInvalid[] = u"Invalid or unsupported PDB file";

// The fixed seed gives the same text on each run, with line ends, double spaces and bytes above
// 0x7F in it. The last word is cut to reach the exact size.
std::string Prose(std::size_t size) {
  std::mt19937 random(3);
  const char* words[] = {"The ",    "clock ",   "would ", "not ",
                         "stop.\n", "  Tick, ", "tock; ", "\xf7\xe0\xf1\xfb "};
  std::string text;
  while (text.size() < size) text += words[random() % 8];
  text.resize(size);
  return text;
}

using testing::ReadAll;

class PalmDocFileTest : public ::testing::Test {
 protected:
  // Each call overwrites the same book.pdb, so a book opened from an earlier call must have been
  // read by then. The stream closes at the end of its statement, before the path is returned.
  std::u16string Write(const std::string& bytes) {
    std::ofstream(dir.File("book.pdb"), std::ios::binary) << bytes;
    return dir.File("book.pdb").u16string();
  }
  testing::TempDir dir;
  testing::RecordingErrorSink errors;
};

// Records of every compression, read at block sizes that split records and blocks anywhere.
TEST_F(PalmDocFileTest, ReadsTheTextAcrossRecordsAtEveryBlockSize) {
  // The text is 13288 bytes long, no multiple of 4096, so the end of the text does not fall on the
  // end of a full block.
  const std::string text = Prose(3 * 4096 + 1000);
  for (std::uint16_t compression : {1, 2, 257}) {
    std::u16string path = Write(MakePalmDoc(text, compression));
    for (int blockSize : {8, 128, 1024, 4096, 16384, 65536}) {
      SCOPED_TRACE(::testing::Message() << "compression " << compression << " block " << blockSize);
      auto book = std::make_unique<PalmDocFile>(testing::OpenedFile(path, blockSize));
      EXPECT_EQ(book->Size(), text.size());
      EXPECT_EQ(ReadAll(std::move(book)), text);
    }
  }
  EXPECT_TRUE(errors.messages.empty());
}

// With blocks of 4096, position 5000 reads from 4096 and position 9000 reads the last 1808 bytes
// from 8192. A position at or past the size of 10000 reads nothing, although rounding 10000 down
// would also give 8192.
TEST_F(PalmDocFileTest, SeekRoundsDownToTheBlock) {
  const std::string text = Prose(10000);
  PalmDocFile book(testing::OpenedFile(Write(MakePalmDoc(text)), 4096));
  std::vector<std::uint8_t> block(4096);
  book.Seek(5000);
  ASSERT_EQ(book.ReadBlock(block.data()), 4096);
  EXPECT_EQ(std::string(block.begin(), block.end()), text.substr(4096, 4096));
  book.Seek(9000);
  EXPECT_EQ(book.ReadBlock(block.data()), 10000 - 8192);
  book.Seek(10000);
  EXPECT_EQ(book.ReadBlock(block.data()), 0);
  book.Seek(20000);
  EXPECT_EQ(book.ReadBlock(block.data()), 0);
}

// The ratio is the size of the whole database file, headers included, over the 8000 bytes of text.
// Only compression 2 counts as packed.
TEST_F(PalmDocFileTest, DescribesItsCompression) {
  const std::string text(8000, 'a');
  std::string packed = MakePalmDoc(text, 2);
  PalmDocFile compressed(testing::OpenedFile(Write(packed)));
  char expected[64];
  std::snprintf(expected, sizeof expected, "PDB, packed (%.2f)",
                static_cast<double>(packed.size()) / 8000);
  EXPECT_EQ(compressed.Describe(), std::u16string(expected, expected + std::strlen(expected)));
  EXPECT_EQ(PalmDocFile(testing::OpenedFile(Write(MakePalmDoc(text, 1)))).Describe(),
            u"PDB, not packed");
  EXPECT_EQ(PalmDocFile(testing::OpenedFile(Write(MakePalmDoc(text, 257)))).Describe(),
            u"PDB, not packed");
}

// An unknown compression refuses a book only when there is text to decompress, so the same value
// 17 passes with no text records.
TEST_F(PalmDocFileTest, TheTestWantsTypeCreatorAndAKnownCompression) {
  struct Case {
    const char* name;
    std::string bytes;
    bool accepted;
  };
  std::string other = MakePalmDoc("text", 17);
  std::string none = testing::PalmDatabase({testing::PalmDocHeader(17, 0, 0, 4096)});
  std::string truncated = MakePalmDoc("text").substr(0, 90);
  const Case cases[] = {
      {"Palm DOC", MakePalmDoc("text"), true},
      {"other creator",
       testing::PalmDatabase({testing::PalmDocHeader(2, 4, 1, 4096), "text"}, "TEXt", "BOOK"),
       false},
      {"other type",
       testing::PalmDatabase({testing::PalmDocHeader(2, 4, 1, 4096), "text"}, "BOOK", "REAd"),
       false},
      {"unknown compression", other, false},
      {"unknown compression without text", none, true},
      {"header record cut short", truncated, false},
      {"database header cut short", MakePalmDoc("text").substr(0, 80), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileSource plain(Write(c.bytes));
    ASSERT_TRUE(plain.OpenFile());
    EXPECT_EQ(IsPalmDoc(plain), c.accepted);
    // The test must leave the file at its start for whoever reads it next.
    EXPECT_EQ(plain.Position(), 0u);
  }
}

// Compression 2 with no text is still described as not packed: without text there is no ratio to
// give.
TEST_F(PalmDocFileTest, ABookWithoutTextRecordsIsAnEmptyText) {
  PalmDocFile book(
      testing::OpenedFile(Write(testing::PalmDatabase({testing::PalmDocHeader(2, 0, 0, 4096)}))));
  EXPECT_EQ(book.Size(), 0u);
  EXPECT_EQ(book.Describe(), u"PDB, not packed");
  EXPECT_TRUE(errors.messages.empty());
}

// Damaged record tables are refused whole, with one message, and the book has no text.
TEST_F(PalmDocFileTest, DamagedRecordTablesAreRefused) {
  const std::string text = Prose(3 * 4096);
  const std::string good = MakePalmDoc(text, 2);
  const std::string plain = MakePalmDoc(text, 1);
  // Reads a record's file offset from the list, highest byte first. Entry 0 is the header record,
  // so its offset plus 10 reaches the field for the largest record size.
  auto offsetOf = [](const std::string& bytes, std::size_t entry) {
    return static_cast<std::uint32_t>(
        static_cast<unsigned char>(bytes[PalmEntryOffset(entry)]) << 24 |
        static_cast<unsigned char>(bytes[PalmEntryOffset(entry) + 1]) << 16 |
        static_cast<unsigned char>(bytes[PalmEntryOffset(entry) + 2]) << 8 |
        static_cast<unsigned char>(bytes[PalmEntryOffset(entry) + 3]));
  };
  struct Case {
    const char* name;
    std::function<std::string()> make;
  };
  const Case cases[] = {
      {"decreasing offsets",
       [&] {
         // Record 2 now starts one byte before record 1 does, which would give record 1 a negative
         // length.
         std::string b = good;
         PutBe32(b, PalmEntryOffset(2), offsetOf(b, 1) - 1);
         return b;
       }},
      {"record past the end",
       [&] {
         std::string b = plain;
         PutBe32(b, PalmEntryOffset(3), 0x00FFFFFF);
         return b;
       }},
      {"file cut before the record that ends the last",
       [&] {
         // The header counts two text records, and the record after them marks where the second
         // ends. Cutting 7 bytes takes all of that record and 2 bytes of the second, so the marked
         // end lies past the file.
         std::string b = testing::PalmDatabase(
             {testing::PalmDocHeader(1, 10, 2, 4096), "12345", "67890", "extra"});
         return b.substr(0, b.size() - 7);
       }},
      {"record list cut short", [&] { return good.substr(0, PalmEntryOffset(2) + 4); }},
      {"stored record above the maximum",
       [&] {
         // Lowering the maximum, not growing a record, leaves the record table itself in order, so
         // the size check alone has to refuse the book.
         std::string b = plain;
         PutBe16(b, offsetOf(b, 0) + 10, 4095);
         return b;
       }},
      {"decompressed record above the maximum",
       [&] {
         // Each 0xE1 becomes a space and a letter, so 10 stored bytes give 20, above the maximum
         // of 16. The check must go by the decompressed length.
         std::string b =
             testing::PalmDatabase({testing::PalmDocHeader(2, 20, 1, 16), std::string(10, '\xE1')});
         return b;
       }},
      {"more records than the database claims, ending past the file",
       [&] {
         std::string b = plain;
         PutBe16(b, 76, 9);
         return b;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.messages.clear();
    std::u16string path = Write(c.make());
    PalmDocFile book(testing::OpenedFile(path));
    EXPECT_EQ(book.Size(), 0u);
    EXPECT_EQ(errors.messages, std::vector<std::u16string>{kInvalid});
    // The refused book still reports a block size, and a read gives 0 bytes.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(book.BlockSizeOf()));
    EXPECT_EQ(book.ReadBlock(block.data()), 0);
  }
}

// A record whose copy reaches before its start passes the count but not the decompression: it
// keeps what it decompressed before that copy, blanks stand for the rest, and every other
// record reads whole, also in the same block.
TEST_F(PalmDocFileTest, ADamagedRecordLosesOnlyItsOwnText) {
  // The copy goes back 3 bytes with only 2 written. It still counts 3, so the record counts 5 and
  // the sizes add up to 100 + 5 + 5 = 110. Three blanks fill the place of the copy, which keeps
  // the later text at its position.
  const std::string before(100, 'a');
  const std::u16string path = Write(testing::PalmDatabase(
      {testing::PalmDocHeader(2, 110, 3, 4096), testing::CompressPalmDoc(before), "ab\x80\x18",
       testing::CompressPalmDoc("after")}));
  // Blocks of 8 split the damaged record, at positions 100 to 104, between two blocks. A block of
  // 4096 holds all three records at once.
  for (int blockSize : {8, 64, 4096}) {
    SCOPED_TRACE(blockSize);
    auto book = std::make_unique<PalmDocFile>(testing::OpenedFile(path, blockSize));
    EXPECT_EQ(book->Size(), 110u);
    EXPECT_EQ(ReadAll(std::move(book)), before + "ab   after");
  }
  EXPECT_TRUE(errors.messages.empty());
}

// A record that can no longer be read ends the text after the records before it, also those in
// the same block.
TEST_F(PalmDocFileTest, ARecordThatCannotBeReadEndsTheTextAfterTheOnesBefore) {
  const std::u16string path =
      Write(testing::PalmDatabase({testing::PalmDocHeader(1, 11, 2, 4096), "first", "second"}));
  auto book = std::make_unique<PalmDocFile>(testing::OpenedFile(path, 4096));
  ASSERT_EQ(book->Size(), 11u);
  const std::filesystem::path file = dir.File("book.pdb");
  // The file shrinks after the book was opened, so the table passed its checks with the full size
  // of 5 + 6 bytes. Only reading the second record can then fail, and none of its remaining 3
  // bytes are given.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3);
  EXPECT_EQ(ReadAll(std::move(book)), "first");
}

// The constructor reports the missing file through the message and leaves an empty book, without
// throwing.
TEST_F(PalmDocFileTest, AFileThatCannotBeOpenedIsInvalid) {
  PalmDocFile book(testing::OpenedFile(dir.File("missing.pdb").u16string()));
  EXPECT_EQ(book.Size(), 0u);
  EXPECT_EQ(errors.messages, std::vector<std::u16string>{kInvalid});
}

// Books another tool wrote from the sample shelf (tests/fixtures/palmdoc/make-fixtures.sh).
TEST_F(PalmDocFileTest, BooksOfAnotherWriterReadAsTheirSource) {
  const std::filesystem::path fixtures = std::filesystem::path(TOVIN_FIXTURES) / "palmdoc";
  const std::filesystem::path shelf =
      std::filesystem::path(TOVIN_FIXTURES).parent_path().parent_path() / "samples";
  // The sample repeated thirty times makes a long book out of a short one, with many more records
  // to follow.
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += testing::FileBytes(shelf / "winding-clocks.txt");
  const std::pair<const char*, std::string> cases[] = {
      {"winding-clocks.pdb", testing::FileBytes(shelf / "winding-clocks.txt")},
      {"winding-clocks-stored.pdb", testing::FileBytes(shelf / "winding-clocks.txt")},
      {"chasovshchik-cp1251.pdb", testing::FileBytes(shelf / "chasovshchik-cp1251.txt")},
      {"chasovshchik-cp1251-stored.pdb", testing::FileBytes(shelf / "chasovshchik-cp1251.txt")},
      {"thirty-clocks.pdb", thirty},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    // Were the sample text empty, an empty book would match it and the comparison would prove
    // nothing.
    ASSERT_FALSE(text.empty());
    FileSource plain((fixtures / name).u16string());
    ASSERT_TRUE(plain.OpenFile());
    EXPECT_TRUE(IsPalmDoc(plain));
    EXPECT_EQ(ReadAll(std::make_unique<PalmDocFile>(
                  testing::OpenedFile((fixtures / name).u16string(), 1024))),
              text);
  }
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace tovin
