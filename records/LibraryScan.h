#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/WorkerPool.h"
#include "records/LibraryStore.h"

namespace tovin {

class BufferedFile;

// The hash a moved file is found again by: of its size and its first and last 64 KB.
std::uint64_t ContentHash(BufferedFile& file);
// How the file at path is now (an archive member: its archive); nothing when it is not there.
std::optional<FileStamp> StampOf(std::u16string_view path);
// The book at path as a scan reads it: its stamp, hash, format and metadata; one that does not
// open is marked not readable and named by its file name.
LibraryBook ReadLibraryBook(const std::u16string& path, const FileStamp& stamp);
// Whether a file name is one of a book the reader opens, or of a ZIP archive that may hold some.
bool IsBookFileName(std::u16string_view name);

// Puts a scanned book into the store on the user-interface thread: a file the store does not
// know at its path but knows by its size and hash at a path that is gone was moved, and keeps
// what the library knew of it. Answers the path it was moved from.
std::optional<std::u16string> AddScannedBook(LibraryStore& store, const LibraryBook& book);

// Walks folders (their subfolders too, following links to folders once each, and into ZIP
// archives) and reads the metadata of every book in them that known does not hold as it is
// now, on worker threads. The store is never touched: the books come back through Take on the
// thread that made the scan. Unreadable folders and files are passed over; folders nest at most
// kMaxDepth deep.
class LibraryScan {
 public:
  static constexpr int kMaxDepth = 64;
  // Members of one archive looked at, at most.
  static constexpr int kMaxMembers = 4096;

  // The folders, and single books (files or archive members) besides.
  LibraryScan(std::vector<std::u16string> folders, std::vector<std::u16string> books,
              std::unordered_map<std::u16string, FileStamp> known, int workers = 0);
  // Stops the walk and the workers and waits for them.
  ~LibraryScan();
  LibraryScan(const LibraryScan&) = delete;
  LibraryScan& operator=(const LibraryScan&) = delete;

  // The books read since the last call, the oldest max of them.
  std::vector<LibraryBook> Take(std::size_t max = SIZE_MAX) { return pool_.Take(max); }
  // Every file has been looked at and every book read has been taken.
  bool Finished() { return pool_.Finished(); }
  // Files looked at so far.
  std::uint64_t Seen() const { return seen_.load(); }
  // Once Finished: the folders walked, at most kMaxFoldersKept of them, for watching.
  static constexpr std::size_t kMaxFoldersKept = 1000;
  const std::vector<std::u16string>& Walked() const { return walked_; }

 private:
  struct Job {
    std::u16string path;
    FileStamp stamp;
  };
  void Walk(const std::vector<std::u16string>& folders, const std::vector<std::u16string>& books);
  void WalkFolder(const std::u16string& folder, int depth);
  void Offer(const std::u16string& path);
  void Read(Job& job, std::vector<LibraryBook>& out);
  void ReadArchive(const Job& job, std::vector<LibraryBook>& out);

  const std::unordered_map<std::u16string, FileStamp> known_;
  std::unordered_map<std::u16string, FileStamp> knownArchives_;   // archives of known members
  std::vector<std::pair<std::uint64_t, std::uint64_t>> visited_;  // device and inode of folders
  std::vector<std::u16string> walked_;
  std::atomic<std::uint64_t> seen_{0};
  WorkerPool<Job, LibraryBook> pool_;
  std::thread walker_;  // made last: it adds to the pool
};

// A scan of the store's folders and of the books the reader has opened (their book records) that
// the store does not know yet.
std::unique_ptr<LibraryScan> ScanLibrary(LibraryStore& store, int workers = 0);
// What one take of a scan changed in the store: the books as the store now holds them, and the
// paths books were moved from.
struct ScanBatch {
  std::vector<LibraryBook> stored;
  std::vector<std::u16string> movedFrom;
};
// Puts up to max books the scan has read into the store, in one transaction, and notes when each
// book was last read.
ScanBatch TakeScanned(LibraryScan& scan, LibraryStore& store, std::size_t max = SIZE_MAX);
// When each book was last read, from the book records.
void NoteLastRead(LibraryStore& store);

}  // namespace tovin
