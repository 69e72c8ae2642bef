#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/BookMetadata.h"

struct sqlite3;

namespace tovin {

// How a file was when it was last read: what tells a changed or moved file.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // nanoseconds of the modification time
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// One book of the library.
struct LibraryBook {
  std::u16string path;  // a file, or an archive's path, "/" and the member's path inside it
  FileStamp stamp;
  std::uint64_t hash = 0;  // of the first and last 64 KB of the file: finds it again when moved
  int format = -1;
  bool readable = true;  // false: it did not open; listed by its file name, not read again
  BookMetadata metadata;
  int progress = -1;           // percent read; -1 while unknown
  std::uint64_t lastRead = 0;  // the time stamp of its book record; 0 when never read
};

// The books of the library and the folders it watches, in a SQLite file of its own beside the
// book records. A book the person removes stays known as removed, so that a rescan of its folder
// does not bring it back; opening it in the reader does. Never throws but for memory; a file that
// cannot be opened leaves the library in memory for the run (Durable() says so).
class LibraryStore {
 public:
  explicit LibraryStore(const std::filesystem::path& file);
  ~LibraryStore();
  LibraryStore(const LibraryStore&) = delete;
  LibraryStore& operator=(const LibraryStore&) = delete;

  // "library.sqlite3" in the folder of the settings store.
  static std::filesystem::path DefaultLocation();
  bool Durable() const { return durable_; }

  // Every book not removed, in the order they were added.
  std::vector<LibraryBook> Books();
  std::optional<LibraryBook> Find(std::u16string_view path);
  // How every known file was when read, removed books included: what a scan need not read again.
  std::unordered_map<std::u16string, FileStamp> KnownFiles();
  // Adds the book or replaces what is known of its path; a removed book comes back.
  bool Put(const LibraryBook& book);
  // Marks the book removed; false when the library does not hold it.
  bool Remove(std::u16string_view path);
  // Notes how far the book is read and when, bringing a removed book back; false for a book the
  // library does not know.
  bool SetProgress(std::u16string_view path, int percent, std::uint64_t lastRead);
  // Notes when the book was last read, unless the library knows a later time already.
  bool NoteLastRead(std::u16string_view path, std::uint64_t lastRead);
  // A known book of this size and hash whose file is gone: the same file moved.
  std::optional<LibraryBook> FindMoved(std::uint64_t size, std::uint64_t hash);
  // The book known at from is at to now, with its progress.
  bool Move(std::u16string_view from, const LibraryBook& to);

  std::vector<std::u16string> Folders();
  bool AddFolder(std::u16string_view folder);
  bool RemoveFolder(std::u16string_view folder);

  // Runs several writes as one transaction, which makes a scan's thousands of books quick.
  void Begin();
  void Commit();

 private:
  bool Run(const char* sql);
  sqlite3* db_ = nullptr;
  bool durable_ = false;
};

}  // namespace tovin
