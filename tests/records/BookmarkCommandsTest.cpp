/*
 * Tests the two commands that stand between the window and a book's bookmarks. Adding puts an
 * entry into the sorted list and corrects the caller's current index; exporting saves the open
 * book before it writes the file, so its latest position and bookmarks are included.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fakes/TempDir.h"
#include "records/BookState.h"
#include "records/BookmarkCommands.h"

namespace tovin {
namespace {

TEST(BookmarkCommandsTest, AddingKeepsTheCurrentEntry) {
  testing::ScopedSettings settings;
  BookState state = BookState::Load(u"/b/book.txt");
  state.AddHeading(0, 1, 1, 0, {1, 0, 0});
  state.AddHeading(0, 5, 1, 0, {5, 0, 0});
  int current = 1;
  // The new entry lands behind the current one, so the index stays.
  EXPECT_EQ(AddBookmarkCommand(state, u"late", {7, 0, 0}, current), 2);
  EXPECT_EQ(current, 1);
  // Inserted at 0, it pushes the entry at {5, 0, 0} from 1 to 2, and the index follows.
  EXPECT_EQ(AddBookmarkCommand(state, u"early", {0, 3, 0}, current), 0);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(state.Entry(current).pos, (FilePos{5, 0, 0}));
  EXPECT_TRUE(CanAddBookmark({0, 0, 0}));
  // Body -1, the secondary text, takes no bookmarks.
  EXPECT_FALSE(CanAddBookmark({3, 0, -1}));
}

TEST(BookmarkCommandsTest, ExportSavesTheOpenBookFirst) {
  testing::ScopedSettings settings;
  testing::TempDir dir;
  BookState state = BookState::Load(u"/b/open.txt");
  state.AddBookmark(u"mark", {2, 0, 0});
  ASSERT_TRUE(ExportBookmarksCommand(&state, {9, 1, 0}, dir.File("out.txt")));
  EXPECT_FALSE(state.Changed());
  std::ifstream in(dir.File("out.txt"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "\xEF\xBB\xBF-9,1,0,open.txt\r\n 2,0,0,mark\r\n");
  // Without an open book there is nothing to save first; the unwritable path alone makes this
  // fail.
  EXPECT_FALSE(ExportBookmarksCommand(nullptr, {}, dir.File("none/out.txt")));
}

}  // namespace
}  // namespace tovin
