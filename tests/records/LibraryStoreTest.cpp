#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "core/BufferedFile.h"
#include "fakes/MemorySource.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "records/LibraryScan.h"
#include "records/LibraryStore.h"

namespace tovin {
namespace {

namespace fs = std::filesystem;

std::string FictionBook(const std::string& title) {
  return "<?xml version='1.0'?><FictionBook><description><title-info><book-title>" + title +
         "</book-title></title-info></description><body><p>x</p></body></FictionBook>";
}

class LibraryStoreTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    fs::create_directories(books.File(name).parent_path());
    std::ofstream(books.File(name), std::ios::binary) << bytes;
  }
  // Scans the store's folders to the end, the way the window takes what the workers read.
  std::size_t Scan() {
    std::unique_ptr<LibraryScan> scan = ScanLibrary(store, 3);
    std::size_t taken = 0;
    while (!scan->Finished()) {
      const std::size_t now = TakeScanned(*scan, store).stored.size();
      taken += now;
      if (now == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return taken;
  }
  std::u16string Path(const std::string& name) { return books.File(name).u16string(); }

  testing::ScopedSettings settings;
  testing::TempDir books;
  testing::RecordingErrorSink errors;
  LibraryStore store{settings.Dir().File("library.sqlite3")};
};

// Subfolders, archives, links back up, pipes and books that fail: each book once, the failures
// marked and named by their file names, and nothing read again while nothing changed.
TEST_F(LibraryStoreTest, ScansFoldersWithTheirSubfoldersAndArchives) {
  Write("a.fb2", FictionBook("Alpha"));
  Write("deep/er/b.txt", "plain text\n");
  Write("deep/broken.epub", testing::BuildZip({{"mimetype", "application/epub+zip", false}}));
  Write("zipped.zip", testing::BuildZip({{"in/c.fb2", FictionBook("Gamma")},
                                         {"picture.png", "\x89PNG"},
                                         {"notes.txt", "n\n"}}));
  Write("cover.png", "\x89PNG\r\n\x1A\n");  // a picture is not looked for on a shelf
  fs::create_directory_symlink(books.Path(), books.File("deep/er/loop"));
  ASSERT_EQ(::mkfifo(books.File("pipe.txt").c_str(), 0600), 0);
  store.AddFolder(books.Path().u16string());

  EXPECT_EQ(Scan(), 5u);
  std::map<std::u16string, LibraryBook> found;
  for (LibraryBook& book : store.Books()) found[book.path] = std::move(book);
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(found[Path("a.fb2")].metadata.title, u"Alpha");
  EXPECT_EQ(found[Path("zipped.zip") + u"/in/c.fb2"].metadata.title, u"Gamma");
  EXPECT_TRUE(found.contains(Path("zipped.zip") + u"/notes.txt"));
  EXPECT_TRUE(found[Path("deep/er/b.txt")].readable);
  EXPECT_FALSE(found[Path("deep/broken.epub")].readable);
  EXPECT_TRUE(errors.messages.empty());

  // Unchanged files are not read again; a changed one is.
  EXPECT_EQ(Scan(), 0u);
  Write("a.fb2", FictionBook("Alpha, second edition"));
  EXPECT_EQ(Scan(), 1u);
  EXPECT_EQ(store.Find(Path("a.fb2"))->metadata.title, u"Alpha, second edition");
}

// MOBI books on a shelf, by each of their names, are found with what their headers say.
TEST_F(LibraryStoreTest, MobiBooksAreFoundByTheirHeaders) {
  std::ifstream in(fs::path(TOVIN_FIXTURES) / "mobi" / "tale.azw3", std::ios::binary);
  const std::string tale{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (const char* name : {"a.azw3", "b.mobi", "c.azw", "d.prc"}) Write(name, tale);
  store.AddFolder(books.Path().u16string());
  EXPECT_EQ(Scan(), 4u);
  for (const LibraryBook& book : store.Books()) {
    SCOPED_TRACE(fs::path(book.path).filename().string());
    EXPECT_EQ(book.metadata.title, u"The Clock Tower");
    EXPECT_EQ(book.metadata.authors, std::vector<std::u16string>{u"Ada Winder"});
    EXPECT_FALSE(book.metadata.cover.empty());
  }
}

// A removed book stays out of the library through rescans; opening it again brings it back.
TEST_F(LibraryStoreTest, RemovedBooksStayRemoved) {
  Write("a.fb2", FictionBook("Alpha"));
  store.AddFolder(books.Path().u16string());
  Scan();
  ASSERT_TRUE(store.Remove(Path("a.fb2")));
  EXPECT_FALSE(store.Remove(Path("a.fb2")));
  Scan();
  EXPECT_TRUE(store.Books().empty());
  store.Put(ReadLibraryBook(Path("a.fb2"), *StampOf(Path("a.fb2"))));
  EXPECT_EQ(store.Books().size(), 1u);
}

// A file moved elsewhere is the same book: found by its content, it keeps how far it was read.
TEST_F(LibraryStoreTest, MovedFilesKeepTheirProgress) {
  const std::string body = FictionBook(std::string(200000, 'm'));
  Write("old/a.fb2", body);
  Write("other.fb2", body.substr(0, body.size() - 20) + "</FictionBook>xxxxxx");
  store.AddFolder(books.Path().u16string());
  Scan();
  ASSERT_TRUE(store.SetProgress(Path("old/a.fb2"), 42, 77));
  fs::create_directories(books.File("new"));
  fs::rename(books.File("old/a.fb2"), books.File("new/a.fb2"));
  Scan();
  EXPECT_FALSE(store.Find(Path("old/a.fb2")));
  std::optional<LibraryBook> moved = store.Find(Path("new/a.fb2"));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->progress, 42);
  EXPECT_EQ(moved->lastRead, 77u);
  // A file of the same start but another end is another book.
  EXPECT_EQ(store.Find(Path("other.fb2"))->progress, -1);
}

TEST(ContentHashTest, TheFirstAndLastBytesCount) {
  auto hash = [](std::string bytes) {
    BufferedFile file(std::make_unique<testing::MemorySource>(std::move(bytes), 4096));
    return ContentHash(file);
  };
  const std::string big(300000, 'x');
  std::string end = big, middle = big, start = big;
  end.back() = 'y';
  middle[150000] = 'y';
  start.front() = 'y';
  EXPECT_NE(hash(big), hash(end));
  EXPECT_NE(hash(big), hash(start));
  // The middle of a large file is not read: it is what the size and the ends cannot tell.
  EXPECT_EQ(hash(big), hash(middle));
  EXPECT_NE(hash("ab"), hash("ba"));
}

}  // namespace
}  // namespace tovin
