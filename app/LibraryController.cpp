/*
 * Carries changes from the library store and its background scan to the catalogue on show. Refresh
 * fills the catalogue and starts a scan; each Poll then moves one batch of results over, until an
 * empty batch of a finished scan lets it drop scan_. At most one scan exists at a time, and a
 * Rescan during it is remembered in rescan_.
 */
#include "app/LibraryController.h"

#include <algorithm>

#include "core/FilePos.h"
#include "core/TextFile.h"
#include "records/Book.h"
#include "records/BookRecord.h"
#include "records/BookState.h"

namespace tovin {

int ReadingProgress(Book& book, const FilePos& pos) {
  if (pos.body < 0) return 0;
  TextFile& text = book.Main();
  const long long end = text.EndPosition(pos.body);
  // An empty body has no length to divide by.
  if (end <= 0) return 0;
  const long long at = text.ParagraphStart(pos.body, pos.para) + std::max(pos.offset, 0);
  // Position 250 in a body of 1000 gives 25.
  return static_cast<int>(std::clamp(at * 100 / end, 0LL, 100LL));
}

void NoteReading(LibraryStore& store, Book& book, const FilePos& pos) {
  const std::u16string& path = book.State().Path();
  if (path.empty() || path == u"/dev/null") return;
  const int percent = ReadingProgress(book, pos);
  // When this returns false the book is read from disk and added with its progress; a file that
  // gives no stamp is left out.
  if (store.SetProgress(path, percent, LocalTimeStamp())) return;
  const std::optional<FileStamp> stamp = StampOf(path);
  if (!stamp) return;
  LibraryBook read = ReadLibraryBook(path, *stamp);
  read.progress = percent;
  read.lastRead = LocalTimeStamp();
  AddScannedBook(store, read);
}

namespace {

constexpr std::size_t kBooksPerPoll = 200;

}  // namespace

LibraryController::LibraryController(LibraryStore& store, ThumbnailCache& thumbnails)
    : store_(store), thumbnails_(thumbnails) {}

LibraryController::~LibraryController() = default;

void LibraryController::Refresh() {
  NoteLastRead(store_);
  catalogue_.Set(store_.Books());
  if (!scan_) scan_ = ScanLibrary(store_);
}

void LibraryController::AddFolder(const std::u16string& folder) {
  store_.AddFolder(folder);
  Rescan();
}

void LibraryController::Rescan() {
  if (scan_)
    rescan_ = true;
  else
    scan_ = ScanLibrary(store_);
}

void LibraryController::Remove(const std::u16string& path) {
  store_.Remove(path);
  catalogue_.Remove({path});
}

LibraryController::Changes LibraryController::Poll() {
  Changes changes;
  if (scan_) {
    // A poll takes a bounded batch, so that the window never stops for long.
    ScanBatch batch = TakeScanned(*scan_, store_, kBooksPerPoll);
    if (!batch.stored.empty()) {
      // Old paths go first, so a path that is in both lists stays.
      catalogue_.Remove(batch.movedFrom);
      catalogue_.Put(batch.stored);
      changes.books = batch.stored.size();
    } else if (scan_->Finished()) {
      // The walked folders belong to the scan and must be taken before it is destroyed.
      walked_ = scan_->Walked();
      scan_.reset();
      // With another scan waiting the end is not reported, so the window goes on as if one scan
      // ran.
      changes.scanEnded = !rescan_;
      if (rescan_) {
        rescan_ = false;
        scan_ = ScanLibrary(store_);
      }
    }
  }
  changes.covers = thumbnails_.TakeMade();
  return changes;
}

}  // namespace tovin
