#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tovin {

struct BookRecord;

// The most recently saved books, for the recent-files menu.
struct RecentBookList {
  std::vector<std::u16string> paths;    // newest first
  std::optional<std::uint64_t> newest;  // the newest record's time stamp; none without records
};

// Operations on all book records under "Bookmarks" at once.
// Keeps the `keep` most recently saved book records and removes the others with their bookmarks;
// values that are not book records are left alone. A negative `keep` keeps all.
void PruneBooks(int keep);
// Up to max full paths of book records, newest first.
RecentBookList RecentBooks(int max);
// Every book record that names a path, newest first.
std::vector<BookRecord> AllBookRecords();
// The full path of the most recently saved book, or empty.
std::u16string LastBook();
// Writes every book's reading position and bookmarks to a UTF-8 text file (replacing it);
// false when the file cannot be written or there are no records at all.
bool ExportBookmarks(const std::filesystem::path& file);
// Replaces a regular file (or makes a new one) with these bytes; a FIFO or a device is never
// opened. False when the file could not be written whole.
bool WriteExportFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace tovin
