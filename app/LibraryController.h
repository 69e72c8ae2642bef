#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/LibraryCatalogue.h"
#include "layout/ThumbnailCache.h"
#include "records/LibraryScan.h"
#include "records/LibraryStore.h"

namespace tovin {

class Book;
struct FilePos;

// Percent of the book's body before the position.
int ReadingProgress(Book& book, const FilePos& pos);
// Notes in the library that the book was read up to the position now, adding the book when the
// library does not know it yet.
void NoteReading(LibraryStore& store, Book& book, const FilePos& pos);

// What the Library window does, without the window: the catalogue it shows, the scan of the
// library's folders on worker threads, the thumbnails made in the background. Everything here
// runs on the user-interface thread; the window polls while Busy().
class LibraryController {
 public:
  LibraryController(LibraryStore& store, ThumbnailCache& thumbnails);
  ~LibraryController();

  LibraryCatalogue& Catalogue() { return catalogue_; }
  ThumbnailCache& Thumbnails() { return thumbnails_; }

  // Reads the store into the catalogue and starts a scan of the folders and of the books the
  // reader opened that the store does not know, unless one runs.
  void Refresh();
  // Adds the folder and scans it (with the others).
  void AddFolder(const std::u16string& folder);
  // Scans the folders again (once the scan that runs has ended, when one does).
  void Rescan();
  // The folders the last scan walked, to be watched for changes.
  const std::vector<std::u16string>& Walked() const { return walked_; }
  void Remove(const std::u16string& path);

  // What came in since the last poll.
  struct Changes {
    std::size_t books = 0;               // books the scan added or changed
    std::vector<std::u16string> covers;  // books whose thumbnails were made
    bool scanEnded = false;
  };
  Changes Poll();
  bool Scanning() const { return scan_ != nullptr; }
  // Files the scan has looked at.
  std::uint64_t Seen() const { return scan_ ? scan_->Seen() : 0; }

 private:
  LibraryStore& store_;
  ThumbnailCache& thumbnails_;
  LibraryCatalogue catalogue_;
  std::unique_ptr<LibraryScan> scan_;
  bool rescan_ = false;  // a folder was added while a scan ran
  std::vector<std::u16string> walked_;
};

}  // namespace tovin
