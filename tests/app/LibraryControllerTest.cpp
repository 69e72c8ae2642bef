#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/LibraryController.h"
#include "core/TextFile.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "records/Book.h"
#include "records/BookState.h"

namespace tovin {
namespace {

class LibraryControllerTest : public ::testing::Test {
 protected:
  std::u16string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(books.File(name), std::ios::binary) << bytes;
    return books.File(name).u16string();
  }
  // Polls as the window does until the scan has ended.
  void PollToTheEnd() {
    for (int k = 0; k < 100000 && controller.Scanning(); ++k) {
      changes.push_back(controller.Poll());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(controller.Scanning());
  }

  testing::ScopedSettings settings;
  testing::TempDir books;
  testing::RecordingErrorSink errors;
  LibraryStore store{settings.Dir().File("library.sqlite3")};
  ThumbnailCache thumbnails{settings.Dir().File("thumbnails")};
  LibraryController controller{store, thumbnails};
  std::vector<LibraryController::Changes> changes;
};

// A folder's books reach the catalogue as the scan reads them, the end of the scan is told once,
// and a removed book leaves the catalogue and the store.
TEST_F(LibraryControllerTest, ScannedBooksReachTheCatalogue) {
  Write("a.txt", "one\n");
  Write("b.txt", "two\n");
  controller.Refresh();
  EXPECT_FALSE(controller.Scanning() && controller.Catalogue().Total() > 0);
  PollToTheEnd();
  controller.AddFolder(books.Path().u16string());
  PollToTheEnd();
  EXPECT_EQ(controller.Catalogue().Total(), 2u);
  std::size_t ends = 0, taken = 0;
  for (const LibraryController::Changes& change : changes) {
    ends += change.scanEnded;
    taken += change.books;
  }
  EXPECT_EQ(ends, 2u);
  EXPECT_EQ(taken, 2u);
  controller.Remove(books.File("a.txt").u16string());
  EXPECT_EQ(controller.Catalogue().Total(), 1u);
  EXPECT_EQ(store.Books().size(), 1u);
}

// How far a book is read is the share of its characters before the page, and reading a book the
// library does not hold adds it.
TEST_F(LibraryControllerTest, ReadingIsNoted) {
  std::string text;
  for (int k = 0; k < 100; ++k)
    text += "Paragraph number " + std::to_string(k) + " of ten words.\n";
  const std::u16string path = Write("book.txt", text);
  std::unique_ptr<Book> book = Book::Open(path);
  ASSERT_TRUE(book);
  EXPECT_EQ(ReadingProgress(*book, {0, 0, 0}), 0);
  const int quarter = book->Main().ParagraphAt(0, book->Main().EndPosition(0) / 4);
  EXPECT_NEAR(ReadingProgress(*book, {quarter, 0, 0}), 25, 1);
  EXPECT_EQ(ReadingProgress(*book, {100000, 0, 0}), 100);
  EXPECT_EQ(ReadingProgress(*book, {0, 0, -1}), 0);

  NoteReading(store, *book, {quarter, 0, 0});
  std::optional<LibraryBook> noted = store.Find(book->State().Path());
  ASSERT_TRUE(noted);
  EXPECT_NEAR(noted->progress, 25, 1);
  EXPECT_GT(noted->lastRead, 0u);
  // A book removed from the library comes back when it is read again.
  store.Remove(noted->path);
  NoteReading(store, *book, {0, 0, 0});
  EXPECT_EQ(store.Find(noted->path)->progress, 0);
}

}  // namespace
}  // namespace tovin
