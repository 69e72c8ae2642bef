/*
 * Times the library at ten thousand books: a first scan, a filter keystroke, the window's first
 * paint, and the thumbnail of one large book. The two scans read real files that Shelf writes once
 * and later runs reuse, while the filter and the window take records built in memory by
 * TenThousandBooks. Both scans and the window delete their database file before opening a store on
 * it, so that rows left by an earlier run do not count. Texts come from Words and depend only on
 * their seeds, so the books are the same on each run.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BenchSupport.h"
#include "app/LibraryController.h"
#include "app/qt/LibraryWindow.h"
#include "bench/BenchApplication.h"
#include "fakes/PictureEncoding.h"
#include "fakes/ZipBuilder.h"
#include "layout/Thumbnail.h"
#include "platform/Utf.h"

namespace {

using namespace tovin;

// A shelf already marked as done is reused whatever this number is, so after a change here the
// library-10000 folder has to be deleted by hand.
constexpr int kBooks = 10000;

// Picks words in steps of 7 through a list of 12. The two share no factor, so all twelve appear
// before one repeats: seed 1 gives "tower brass ferry". Seeds that are equal modulo 12 give the
// same text, and a seed must not be negative, or the index would be too.
std::string Words(int seed, int count) {
  static const char* const kWords[] = {"clock",  "tower", "river", "ferry", "gear",   "spring",
                                       "keeper", "night", "brass", "stone", "market", "winder"};
  std::string text;
  for (int k = 0; k < count; ++k) text += std::string(k ? " " : "") + kWords[(seed + k * 7) % 12];
  return text;
}

// The number k sets the details that differ: book 705 is by Author5 and is number 3 in its series,
// and its title ends in 705, which keeps titles distinct. The cover link needs an element with the
// id cover, which the shelf's books lack and the thumbnail benchmark adds.
std::string FictionBook(int k, const std::string& binary = {}) {
  std::string body;
  for (int p = 0; p < 40; ++p) body += "<p>" + Words(k + p, 60) + "</p>";
  return "<?xml version='1.0' encoding='utf-8'?><FictionBook "
         "xmlns='http://www.gribuser.ru/xml/fictionbook/2.0' "
         "xmlns:l='http://www.w3.org/1999/xlink'><description><title-info><author><first-name>" +
         Words(k, 1) + "</first-name><last-name>Author" + std::to_string(k % 700) +
         "</last-name></author><book-title>" + Words(k, 4) + " " + std::to_string(k) +
         "</book-title><sequence name='" + Words(k, 2) + "' number='" + std::to_string(k % 9) +
         "'/><lang>en</lang><coverpage><image l:href='#cover'/></coverpage></title-info>"
         "</description><body><section>" +
         body + "</section></body>" + binary + "</FictionBook>";
}

// The smallest set of entries that leads from the container to the package and on to one chapter.
// The mimetype entry stays first, as the EPUB container format requires.
std::string Epub(int k) {
  return testing::BuildZip({
      {"mimetype", "application/epub+zip", false},
      {"META-INF/container.xml",
       "<container><rootfiles><rootfile full-path='p.opf'/></rootfiles></container>"},
      {"p.opf",
       "<package xmlns='http://www.idpf.org/2007/opf' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
       "<metadata><dc:title>" +
           Words(k, 3) + "</dc:title><dc:creator>" + Words(k + 1, 2) +
           "</dc:creator></metadata><manifest><item id='c' href='c.xhtml' "
           "media-type='application/xhtml+xml'/></manifest><spine><itemref idref='c'/></spine>"
           "</package>"},
      {"c.xhtml", "<html><body><p>" + Words(k, 2000) + "</p></body></html>"},
  });
}

// Ten thousand books, a third each FictionBook, EPUB and text, in folders of a hundred.
std::filesystem::path Shelf() {
  const std::filesystem::path shelf = bench::WorkDir() / "library-10000";
  // The mark is written after the last book, so a shelf left half made by a stopped run is written
  // again from the start.
  if (std::filesystem::exists(shelf / "done")) return shelf;
  for (int k = 0; k < kBooks; ++k) {
    // Book 1234, for example, goes to shelf-12, and as 1234 % 3 is 1 it is an EPUB.
    const std::filesystem::path folder = shelf / ("shelf-" + std::to_string(k / 100));
    std::filesystem::create_directories(folder);
    const std::string name = "book-" + std::to_string(k);
    switch (k % 3) {
      case 0:
        std::ofstream(folder / (name + ".fb2"), std::ios::binary) << FictionBook(k);
        break;
      case 1:
        std::ofstream(folder / (name + ".epub"), std::ios::binary) << Epub(k);
        break;
      default:
        std::ofstream(folder / (name + ".txt"), std::ios::binary) << "Notes " << k << "\n\n"
                                                                  << Words(k, 3000);
    }
  }
  std::ofstream(shelf / "done");
  return shelf;
}

// A whole first scan of the shelf into an empty library, as the window takes it.
void BM_ScanTenThousandBooks(benchmark::State& state) {
  const std::filesystem::path shelf = Shelf();
  for (auto _ : state) {
    const std::filesystem::path file = bench::WorkDir() / "library-scan.sqlite3";
    std::filesystem::remove(file);
    LibraryStore store(file);
    store.AddFolder(FromUtf8(shelf.string()));
    std::unique_ptr<LibraryScan> scan = ScanLibrary(store);
    std::size_t taken = 0;
    while (!scan->Finished()) {
      const std::size_t now = TakeScanned(*scan, store).stored.size();
      taken += now;
      // An empty batch means the scan has nothing ready yet; the short sleep keeps this loop from
      // spinning while it waits. The wait counts in the wall time.
      if (now == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    state.counters["books"] = static_cast<double>(taken);
  }
}
BENCHMARK(BM_ScanTenThousandBooks)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same scan as the window takes it, a bounded batch per poll: the longest poll is how long
// the window stops at most.
void BM_ScanAsTheWindowPolls(benchmark::State& state) {
  const std::filesystem::path shelf = Shelf();
  for (auto _ : state) {
    const std::filesystem::path file = bench::WorkDir() / "library-polls.sqlite3";
    std::filesystem::remove(file);
    LibraryStore store(file);
    ThumbnailCache thumbnails(bench::WorkDir() / "library-poll-thumbnails");
    LibraryController controller(store, thumbnails);
    controller.Refresh();
    controller.AddFolder(FromUtf8(shelf.string()));
    double longest = 0;
    while (controller.Scanning()) {
      // Only the poll is measured here, not the sleep after it. The benchmark's own time includes
      // the sleeps, so the figure to read is longest_poll_ms.
      const auto start = std::chrono::steady_clock::now();
      controller.Poll();
      longest = std::max(longest, bench::Seconds(start));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    state.counters["longest_poll_ms"] = longest * 1000;
    state.counters["books"] = static_cast<double>(controller.Catalogue().Total());
  }
}
BENCHMARK(BM_ScanAsTheWindowPolls)->Unit(benchmark::kMillisecond)->Iterations(1);

// Paths are distinct, while authors, series and reading times repeat: there are 700 author numbers
// and 97 values of lastRead, so many books share each.
std::vector<LibraryBook> TenThousandBooks() {
  std::vector<LibraryBook> books;
  for (int k = 0; k < kBooks; ++k) {
    LibraryBook book;
    book.path = u"/books/shelf/book-" + FromUtf8(std::to_string(k)) + u".fb2";
    book.metadata.title = FromUtf8(Words(k, 4));
    book.metadata.authors = {FromUtf8(Words(k * 3, 1) + " Author" + std::to_string(k % 700))};
    book.metadata.series = FromUtf8(Words(k, 2));
    book.lastRead = static_cast<std::uint64_t>(k % 97);
    books.push_back(std::move(book));
  }
  return books;
}

// One keystroke of the filter: the typed text grows a letter at a time, then starts again.
void BM_FilterAKeystroke(benchmark::State& state) {
  LibraryCatalogue catalogue;
  catalogue.Set(TenThousandBooks());
  const std::u16string typed = u"author12";
  std::size_t length = 0;
  for (auto _ : state) {
    // The length runs from 1 to 8 and then back to 1, so the filter is never empty.
    length = length % typed.size() + 1;
    catalogue.SetFilter(typed.substr(0, length));
    benchmark::DoNotOptimize(catalogue.Count());
  }
}
BENCHMARK(BM_FilterAKeystroke)->Unit(benchmark::kMillisecond);

// The Library window over ten thousand books, from its making to its first painted grid.
void BM_LibraryWindowFirstPaint(benchmark::State& state) {
  tovin::bench::EnsureApplication();
  const std::filesystem::path file = bench::WorkDir() / "library-window.sqlite3";
  std::filesystem::remove(file);
  LibraryStore store(file);
  // One Begin and Commit around all the Put calls spares a commit for each of the ten thousand
  // books. This filling is done before the loop and is not timed.
  store.Begin();
  for (const LibraryBook& book : TenThousandBooks()) store.Put(book);
  store.Commit();
  ThumbnailCache thumbnails(bench::WorkDir() / "library-thumbnails");
  for (auto _ : state) {
    LibraryController controller(store, thumbnails);
    LibraryWindow window(controller, [](const std::u16string&) { return false; });
    window.Present();
    // Grabbing renders the window at once into a picture, so the pass does not have to wait for
    // the event loop to paint it.
    QImage image = window.grab().toImage();
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_LibraryWindowFirstPaint)->Unit(benchmark::kMillisecond);

// A FictionBook of 5 MB whose cover (a 1200 x 1800 JPEG) stands at its end, made a thumbnail.
void BM_ThumbnailOfAFiveMegabyteBook(benchmark::State& state) {
  const std::string jpeg = testing::EncodeJpeg(1200, 1800, [](int x, int y) {
    return std::vector<int>{x % 256, y % 256, (x + y) % 256};
  });
  static const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (std::size_t i = 0; i < jpeg.size(); i += 3) {
    // Base64 by hand: three bytes form a 24-bit group, written as four digits of 6 bits. The casts
    // keep bytes above 127 from turning negative and spilling into the higher bits. Missing bytes
    // count as zero and their digits become "=": a lone last byte 0x4D gives "TQ==".
    const std::uint32_t group =
        static_cast<std::uint8_t>(jpeg[i]) << 16 |
        (i + 1 < jpeg.size() ? static_cast<std::uint8_t>(jpeg[i + 1]) << 8 : 0) |
        (i + 2 < jpeg.size() ? static_cast<std::uint8_t>(jpeg[i + 2]) : 0);
    encoded += kBase64[group >> 18 & 63];
    encoded += kBase64[group >> 12 & 63];
    encoded += i + 1 < jpeg.size() ? kBase64[group >> 6 & 63] : '=';
    encoded += i + 2 < jpeg.size() ? kBase64[group & 63] : '=';
  }
  std::string book = FictionBook(1);
  std::string filler;
  while (filler.size() < (5u << 20))
    filler += "<p>" + Words(static_cast<int>(filler.size()), 80) + "</p>";
  // Keeps the description, with its cover link, up to the body and puts the long text in place of
  // the short one. The picture follows the body, so reaching it means passing over 5 MB of text.
  book = book.substr(0, book.find("<body>")) + "<body><section>" + filler + "</section></body>" +
         "<binary id='cover' content-type='image/jpeg'>" + encoded + "</binary></FictionBook>";
  const std::filesystem::path path = bench::Write("library-cover.fb2", book);
  state.counters["MB"] = static_cast<double>(book.size()) / (1 << 20);
  for (auto _ : state) {
    std::optional<Thumbnail> thumbnail = MakeThumbnail(FromUtf8(path.string()), 512, 256);
    if (!thumbnail) state.SkipWithError("no thumbnail");
    benchmark::DoNotOptimize(thumbnail);
  }
}
BENCHMARK(BM_ThumbnailOfAFiveMegabyteBook)->Unit(benchmark::kMillisecond);

}  // namespace
