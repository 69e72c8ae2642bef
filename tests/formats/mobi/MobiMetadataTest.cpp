#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fakes/PackedBookWriter.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "formats/BookMetadataReader.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

const std::filesystem::path kMobi = std::filesystem::path(TOVIN_FIXTURES) / "mobi";

// The library reads a MOBI book's title, authors and language from its header and its cover
// from the resource record the header names, for every kind calibre writes; a book without a
// cover has none.
TEST(MobiMetadataTest, TheHeaderNamesTheBookAndItsCover) {
  struct Case {
    const char* book;
    const char* title;
    const char* coverHead;  // empty: no cover
  };
  const Case cases[] = {
      {"tale.azw3", "The Clock Tower", "\x89PNG"},
      {"tale-plain.azw3", "The Clock Tower", "\x89PNG"},
      {"tale-both.mobi", "The Clock Tower", "\xFF\xD8\xFF"},
      {"tale-old.mobi", "The Clock Tower", "\xFF\xD8\xFF"},
      {"pictures.azw3", "The Picture Book", ""},
  };
  testing::RecordingErrorSink errors;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book);
    std::optional<BookFacts> facts = ReadBookFacts((kMobi / c.book).u16string());
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->readable);
    EXPECT_EQ(facts->metadata.title, FromUtf8(c.title));
    EXPECT_EQ(facts->metadata.authors, std::vector<std::u16string>{u"Ada Winder"});
    EXPECT_EQ(facts->metadata.language, u"en");
    std::vector<std::uint8_t> cover = ReadBookCover((kMobi / c.book).u16string());
    const std::string head(c.coverHead);
    EXPECT_EQ(facts->metadata.cover.empty(), head.empty());
    EXPECT_EQ(std::string(cover.begin(), cover.begin() + std::min(cover.size(), head.size())),
              head);
    if (!head.empty()) {
      EXPECT_GT(cover.size(), 64u);
      EXPECT_TRUE(ReadBookCover((kMobi / c.book).u16string(), 16).empty());
    }
  }
  EXPECT_TRUE(errors.messages.empty());
}

// An encrypted or damaged book is marked not readable, and says nothing.
TEST(MobiMetadataTest, EncryptedAndDamagedBooksAreNotReadable) {
  std::ifstream in(kMobi / "tale.azw3", std::ios::binary);
  const std::string good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::size_t record0 = 0;
  for (std::size_t k = 0; k < 4; ++k)
    record0 = record0 << 8 | static_cast<std::uint8_t>(good[testing::PalmEntryOffset(0) + k]);
  std::string encrypted = good;
  // The encryption field of the Palm DOC header.
  testing::PutBe16(encrypted, record0 + 12, 2);
  std::string cut = good.substr(0, record0 + 20);
  testing::TempDir dir;
  testing::RecordingErrorSink errors;
  for (const auto& [name, bytes] : {std::pair{"encrypted.azw3", encrypted}, {"cut.azw3", cut}}) {
    SCOPED_TRACE(name);
    std::ofstream(dir.File(name), std::ios::binary) << bytes;
    std::optional<BookFacts> facts = ReadBookFacts(dir.File(name).u16string());
    ASSERT_TRUE(facts);
    EXPECT_FALSE(facts->readable);
    EXPECT_TRUE(facts->metadata.title.empty());
    EXPECT_TRUE(ReadBookCover(dir.File(name).u16string()).empty());
  }
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace tovin
