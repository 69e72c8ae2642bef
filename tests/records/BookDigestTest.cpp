/*
 * Checks that a book's digest depends on its bytes and not on its name, and that a file which
 * cannot be read has no digest. One sample is written under several names, changed at either end
 * or lengthened, and the digests are compared.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "fakes/TempDir.h"
#include "records/BookDigest.h"

namespace tovin {
namespace {

void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST(BookDigestTest, TheSameBytesAnywhereGiveTheSameDigestAndAChangeAtEitherEndAnother) {
  testing::TempDir folder;
  std::string book(300 * 1024, 'x');
  // Every 997th byte becomes a letter, so the content is not uniform: offset 0 gets 'a' and offset
  // 997 gets 'j', as 997 % 26 is 9.
  for (std::size_t k = 0; k < book.size(); k += 997) book[k] = static_cast<char>('a' + k % 26);
  Write(folder.Path() / "a.fb2", book);
  Write(folder.Path() / "other name.txt", book);
  std::optional<std::string> digest = BookDigest(folder.Path() / "a.fb2");
  ASSERT_TRUE(digest);
  EXPECT_EQ(digest->size(), 32u);
  EXPECT_EQ(BookDigest(folder.Path() / "other name.txt"), digest);

  struct Change {
    const char* what;
    std::size_t at;
  };
  const Change changes[] = {{"first byte", 0}, {"last byte", book.size() - 1}};
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    std::string changed = book;
    // Flipping one bit keeps the length, so only the content can change the digest.
    changed[change.at] ^= 1;
    Write(folder.Path() / "changed", changed);
    EXPECT_NE(BookDigest(folder.Path() / "changed"), digest);
  }
  Write(folder.Path() / "longer", book + "!");
  EXPECT_NE(BookDigest(folder.Path() / "longer"), digest);

  Write(folder.Path() / "empty", "");
  EXPECT_TRUE(BookDigest(folder.Path() / "empty"));
  EXPECT_FALSE(BookDigest(folder.Path() / "missing"));
  EXPECT_FALSE(BookDigest(folder.Path()));
}

}  // namespace
}  // namespace tovin
