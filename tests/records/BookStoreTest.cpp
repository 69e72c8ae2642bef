/*
 * Tests how book records are pruned, listed newest first and exported as text. The tests fill the
 * bookmarks key of a temporary settings store, either with raw records from AddRecord or through
 * BookState, then call the free functions of the book store and look at the store or the written
 * file. Stamps are chosen by hand wherever order matters, so no result hangs on the clock.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "records/BookRecord.h"
#include "records/BookState.h"
#include "records/BookStore.h"

namespace tovin {
namespace {

class BookStoreTest : public ::testing::Test {
 protected:
  testing::ScopedSettings settings;
  SettingsStore& Store() { return Profile::Application().Store(); }

  // A book record with a chosen time stamp, and its subkey with a position.
  void AddRecord(std::u16string_view name, std::uint64_t stamp) {
    std::u16string path = u"/books/" + std::u16string(name);
    Store().WriteString(BookmarksKey(), name, BookRecord{-1, -1, stamp, path}.Format());
    Store().WriteString(BookmarksKey() + u"\\" + std::u16string(name), u"", u"0,0,0");
  }
  static std::u16string Name(int i) {
    std::string digits = "book" + std::to_string(i);
    return std::u16string(digits.begin(), digits.end());
  }
  static std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Book i gets 100 - i as its high half and i as its low half. Book 64 thus has the smallest high
// half, 36, but the largest low half, and must still count as the oldest.
TEST_F(BookStoreTest, PruningKeepsTheNewestRecordsAndLeavesOtherValuesAlone) {
  // Stamps whose high halves differ must order by the high half first.
  for (int i = 0; i < 65; ++i) AddRecord(Name(i), (std::uint64_t{1} << 32) * (100 - i) + i);
  // A value that does not parse as a record adds to the count below, 65 + 1 = 66, but is neither
  // pruned nor counted against the limit.
  Store().WriteString(BookmarksKey(), u"stray", u"not a record");
  PruneBooks(65);
  EXPECT_EQ(Store().Values(BookmarksKey()).size(), 66u);
  // A negative limit removes nothing, unlike 0, which removes every record.
  PruneBooks(-1);
  EXPECT_EQ(Store().Values(BookmarksKey()).size(), 66u);

  PruneBooks(64);
  EXPECT_FALSE(Store().ReadString(BookmarksKey(), u"book64"));
  // The subkey must go with its record, or its bookmarks would be left without a book.
  EXPECT_FALSE(Store().KeyExists(BookmarksKey() + u"\\book64"));
  EXPECT_TRUE(Store().ReadString(BookmarksKey(), u"book63"));
  EXPECT_TRUE(Store().ReadString(BookmarksKey(), u"stray"));
  EXPECT_EQ(Store().Values(BookmarksKey()).size(), 65u);

  PruneBooks(0);
  EXPECT_EQ(Store().Values(BookmarksKey()).size(), 1u);
  EXPECT_TRUE(Store().Subkeys(BookmarksKey()).empty());
}

TEST_F(BookStoreTest, RecentAndLastBooksComeNewestFirst) {
  EXPECT_TRUE(RecentBooks(8).paths.empty());
  EXPECT_FALSE(RecentBooks(8).newest);
  EXPECT_EQ(LastBook(), u"");

  AddRecord(u"old", 10);
  AddRecord(u"new", (std::uint64_t{2} << 32) + 1);
  // High half 1 with the largest low half: still older than "new", whose low half is only 1.
  AddRecord(u"middle", std::uint64_t{1} << 32 | 0xFFFFFFFF);
  AddRecord(u"tie", (std::uint64_t{2} << 32) + 1);
  // A record with an empty path names no book to reopen, so asking for 8 below gives just the four
  // others.
  Store().WriteString(BookmarksKey(), u"pathless", u"1,1,4000000000,9,");
  RecentBookList recent = RecentBooks(3);
  ASSERT_EQ(recent.paths.size(), 3u);
  // The two equal stamps may come in either order here; only the third place is fixed.
  EXPECT_TRUE(recent.paths[0] == u"/books/new" || recent.paths[0] == u"/books/tie");
  EXPECT_EQ(recent.paths[2], u"/books/middle");
  EXPECT_EQ(recent.newest, (std::uint64_t{2} << 32) + 1);
  EXPECT_EQ(RecentBooks(8).paths.size(), 4u);
  // Of equal stamps the first one found stays.
  EXPECT_EQ(LastBook(), u"/books/new");
}

TEST_F(BookStoreTest, ExportWritesEveryBookAndItsBookmarksOnOneLineEach) {
  {
    // The percent sign starts an escape of four hex digits in the export, so one in a name must
    // itself be written as %0025.
    BookState state = BookState::Load(u"/x/50% off.txt");
    state.AddBookmark(u"line one\r\nline two \xD83D\xDE00", {3, 1, 0});
    state.AddBookmark(u"", {9, 0, 1});
    state.Save({7, 2, 0});
  }
  {
    BookState state = BookState::Load(u"/x/Книга.fb2");
    state.Save({1, 0, 0});
  }
  // A subkey without a stored position gives no line at all, even though it holds a value numbered
  // like a bookmark.
  Store().CreateKey(BookmarksKey() + u"\\no position");
  Store().WriteString(BookmarksKey() + u"\\no position", u"0", u"1,1,1,x");

  testing::TempDir dir;
  std::filesystem::path out = dir.File("bookmarks.txt");
  std::ofstream(out) << "old content that must go";
  ASSERT_TRUE(ExportBookmarks(out));
  EXPECT_EQ(ReadFile(out),
            "\xEF\xBB\xBF"
            "-7,2,0,50%0025 off.txt\r\n"
            " 3,1,0,line one%000D%000Aline two \xF0\x9F\x98\x80\r\n"
            " 9,0,1,\r\n"
            "-1,0,0,\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0.fb2\r\n");
}

TEST_F(BookStoreTest, ExportFailsWithoutRecordsOrWhenTheFileCannotBeWritten) {
  testing::TempDir dir;
  std::filesystem::path out = dir.File("bookmarks.txt");
  EXPECT_FALSE(ExportBookmarks(out));
  EXPECT_EQ(ReadFile(out), "");
  AddRecord(u"a.txt", 1);
  EXPECT_FALSE(ExportBookmarks(dir.File("missing/dir/out.txt")));
  EXPECT_FALSE(ExportBookmarks(dir.Path()));
  // This device opens normally and then refuses the data, which covers a failed write rather than
  // a failed open. Not every system has it.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(ExportBookmarks("/dev/full"));
  }
}

}  // namespace
}  // namespace tovin
