/*
 * Writes packed TCR books to a temporary file, opens them through TcrFile and compares the
 * expanded size, text, description and reported errors with what the test expects. Where single
 * codes matter, TcrFileBytes builds the book from a dictionary of 256 strings, one for each byte
 * value, and a body whose bytes are codes into it. Those tests usually start from the identity
 * dictionary and change just the entries they need.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "core/BufferedFile.h"
#include "fakes/PackedBookWriter.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "formats/palm/TcrFile.h"

namespace tovin {
namespace {

using testing::TcrFileBytes;

constexpr char16_t kInvalid[] = u"Invalid or unsupported TCR file";

using testing::ReadAll;

// Every byte stands for itself.
std::array<std::string, 256> IdentityDictionary() {
  std::array<std::string, 256> dictionary;
  for (int b = 0; b < 256; ++b)
    dictionary[static_cast<std::size_t>(b)] = std::string(1, static_cast<char>(b));
  return dictionary;
}

class TcrFileTest : public ::testing::Test {
 protected:
  // Each call overwrites the same book.tcr. The temporary stream is destroyed at the end of its
  // statement, so the bytes are flushed and the file is closed before the path is handed out.
  std::u16string Write(const std::string& bytes) {
    std::ofstream(dir.File("book.tcr"), std::ios::binary) << bytes;
    return dir.File("book.tcr").u16string();
  }
  testing::TempDir dir;
  testing::RecordingErrorSink errors;
};

// A body of several 4096-byte blocks, read at block sizes that split them anywhere.
TEST_F(TcrFileTest, ExpandsTheBodyAtEveryBlockSize) {
  std::string text;
  for (int i = 0; text.size() < 20000; ++i)
    text += "Clock number " + std::to_string(i) + " would not stop.\n";
  const std::string bytes = testing::MakeTcr(text);
  // The packed file has to be smaller than the text, so that reading it back really depends on
  // expansion.
  ASSERT_LT(bytes.size(), text.size());
  std::u16string path = Write(bytes);
  for (int blockSize : {8, 1024, 4096, 8192, 16384}) {
    SCOPED_TRACE(blockSize);
    auto book = std::make_unique<TcrFile>(testing::OpenedFile(path, blockSize));
    // Size is asked for before ReadAll, which takes the book over.
    EXPECT_EQ(book->Size(), text.size());
    EXPECT_EQ(ReadAll(std::move(book)), text);
  }
  EXPECT_TRUE(errors.messages.empty());
}

// A code for four bytes gives them at their place, also when they straddle an output block.
TEST_F(TcrFileTest, LongStringsStraddleOutputBlocks) {
  std::array<std::string, 256> dictionary = IdentityDictionary();
  dictionary['#'] = "wxyz";
  dictionary['_'] = "";
  // The codes expand to ab, wxyz, c, nothing, wxyz, nothing, de: 13 bytes. Cut in fours, that is
  // abwx yzcw xyzd e, so both long strings cross a border.
  std::string body = "ab#c_#_de";
  std::string text = "abwxyzcwxyzde";
  for (int blockSize : {1, 2, 4, 16384}) {
    SCOPED_TRACE(blockSize);
    auto book = std::make_unique<TcrFile>(
        testing::OpenedFile(Write(TcrFileBytes(dictionary, body)), blockSize));
    EXPECT_EQ(book->Size(), text.size());
    EXPECT_EQ(ReadAll(std::move(book)), text);
  }
}

TEST_F(TcrFileTest, EmptyTextsHaveARatioOfZero) {
  std::array<std::string, 256> empty;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"no body", TcrFileBytes(IdentityDictionary(), "")},
      {"a body of empty strings only", TcrFileBytes(empty, std::string(10000, 'x'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcrFile book(testing::OpenedFile(Write(c.bytes)));
    EXPECT_EQ(book.Size(), 0u);
    // With no text to divide by, the ratio is given as 0.00, even when the body itself holds 10000
    // codes.
    EXPECT_EQ(book.Describe(), u"TCR, packed (0.00)");
    EXPECT_EQ(ReadAll(std::make_unique<TcrFile>(testing::OpenedFile(Write(c.bytes)))), "");
  }
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(TcrFileTest, DescribesTheRatioOfFileToText) {
  std::array<std::string, 256> dictionary = IdentityDictionary();
  dictionary['#'] = std::string(200, 'z');
  // 100 codes of 200 characters each expand to 20000 bytes.
  std::string bytes = TcrFileBytes(dictionary, std::string(100, '#'));
  TcrFile book(testing::OpenedFile(Write(bytes)));
  ASSERT_EQ(book.Size(), 20000u);
  char expected[64];
  std::snprintf(expected, sizeof expected, "TCR, packed (%.2f)",
                static_cast<double>(bytes.size()) / 20000);
  EXPECT_EQ(book.Describe(), std::u16string(expected, expected + std::strlen(expected)));
}

TEST_F(TcrFileTest, TheTestWantsTheSignature) {
  for (auto [bytes, accepted] : {std::pair<std::string, bool>{"!!8-Bit!!", true},
                                 {"!!8-Bit!", false},
                                 {"!!8-bit!! and more", false},
                                 {"", false}}) {
    SCOPED_TRACE(bytes);
    FileSource plain(Write(bytes));
    ASSERT_TRUE(plain.OpenFile());
    EXPECT_EQ(IsTcr(plain), accepted);
    // The check has to leave the source at its start, whether or not the signature matched.
    EXPECT_EQ(plain.Position(), 0u);
  }
}

TEST_F(TcrFileTest, ATruncatedDictionaryIsRefused) {
  std::array<std::string, 256> dictionary = IdentityDictionary();
  dictionary[255] = "long entry";
  const std::string whole = TcrFileBytes(dictionary, "");
  // The cuts leave the signature alone, an early part of the dictionary, everything but the last
  // entry (a length byte and 10 characters), and everything but the last character.
  for (std::size_t cut : {std::size_t{9}, std::size_t{100}, whole.size() - 11, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    // The sink outlives each book, so old messages would spoil the check for exactly one error.
    errors.messages.clear();
    TcrFile book(testing::OpenedFile(Write(whole.substr(0, cut))));
    EXPECT_EQ(book.Size(), 0u);
    EXPECT_EQ(errors.messages, std::vector<std::u16string>{kInvalid});
  }
  errors.messages.clear();
  TcrFile missing(testing::OpenedFile(dir.File("missing.tcr").u16string()));
  EXPECT_EQ(errors.messages, std::vector<std::u16string>{kInvalid});
}

}  // namespace
}  // namespace tovin
