#include "records/BookStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/TextHelpers.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "records/BookRecord.h"

namespace tovin {

namespace {

struct NamedRecord {
  std::u16string name;
  BookRecord record;
};

bool NewerFirst(const NamedRecord& a, const NamedRecord& b) {
  return a.record.stamp > b.record.stamp;
}

// The values of "Bookmarks" that read as book records; with completeOnly, only those that also
// name a path.
std::vector<NamedRecord> ReadRecords(bool completeOnly) {
  std::vector<NamedRecord> records;
  for (StoredValue& value : Profile::Application().Store().Values(BookmarksKey())) {
    if (value.type != ValueType::String) continue;
    std::optional<std::u16string> data = value.AsString();
    if (!data) continue;
    std::optional<BookRecord> record = BookRecord::Parse(*data);
    if (!record || (completeOnly && record->path.empty())) continue;
    records.push_back({std::move(value.name), std::move(*record)});
  }
  return records;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// The export text of one book: its position line, then one line per stored bookmark. A book
// without a position string is left out.
void AppendBook(SettingsStore& store, const std::u16string& key, const std::u16string& name,
                std::u16string& text) {
  std::u16string subkey = key + u"\\" + name;
  std::optional<StoredValue> position = store.ReadValue(subkey, u"");
  if (!position || position->type != ValueType::String) return;
  text.append(u"-").append(position->AsString().value_or(u"")).append(u",");
  text.append(EscapeLine(UnescapeName(name))).append(u"\r\n");
  for (int k = 0;; ++k) {
    std::optional<StoredValue> value = store.ReadValue(subkey, BookmarkValueName(k));
    if (!value || value->type != ValueType::String) break;
    text.append(u" ").append(EscapeLine(value->AsString().value_or(u""))).append(u"\r\n");
  }
  // Highlights follow as " *" and their stored data; a bookmark line begins with a number.
  for (const Highlight& highlight : ReadStoredHighlights(store, subkey))
    text.append(u" *").append(EscapeLine(highlight.Format())).append(u"\r\n");
}

// A book with highlights keeps its record however long ago it was read: highlights are made
// to be kept.
bool HasHighlights(SettingsStore& store, const std::u16string& key, const std::u16string& name) {
  return store.EnumValue(HighlightsKey(key + u"\\" + name), 0).has_value();
}

}  // namespace

std::vector<BookRecord> AllBookRecords() {
  std::vector<NamedRecord> records = ReadRecords(true);
  std::sort(records.begin(), records.end(), NewerFirst);
  std::vector<BookRecord> books;
  books.reserve(records.size());
  for (NamedRecord& named : records) books.push_back(std::move(named.record));
  return books;
}

void PruneBooks(int keep) {
  if (keep < 0) return;
  std::vector<NamedRecord> records = ReadRecords(false);
  if (records.size() <= static_cast<std::size_t>(keep)) return;
  SettingsStore& store = Profile::Application().Store();
  std::u16string key = BookmarksKey();
  std::erase_if(records, [&](const NamedRecord& r) { return HasHighlights(store, key, r.name); });
  if (records.size() <= static_cast<std::size_t>(keep)) return;
  std::sort(records.begin(), records.end(), NewerFirst);
  store.Transaction([&] {
    for (std::size_t i = static_cast<std::size_t>(keep); i < records.size(); ++i) {
      std::u16string subkey = key + u"\\" + records[i].name;
      if (store.KeyExists(subkey)) store.DeleteKey(subkey);
      store.DeleteValue(key, records[i].name);
    }
    return true;
  });
}

RecentBookList RecentBooks(int max) {
  std::vector<NamedRecord> records = ReadRecords(true);
  RecentBookList list;
  if (records.empty()) return list;
  std::size_t count = std::min(records.size(), static_cast<std::size_t>(std::max(max, 0)));
  std::partial_sort(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(count),
                    records.end(), NewerFirst);
  list.newest = std::max_element(records.begin(), records.end(), [](auto& a, auto& b) {
                  return a.record.stamp < b.record.stamp;
                })->record.stamp;
  for (std::size_t i = 0; i < count; ++i) list.paths.push_back(std::move(records[i].record.path));
  return list;
}

std::u16string LastBook() {
  std::vector<NamedRecord> records = ReadRecords(true);
  const NamedRecord* best = nullptr;
  for (const NamedRecord& record : records)
    if (!best || record.record.stamp > best->record.stamp) best = &record;
  return best ? best->record.path : std::u16string();
}

// Opens the export file for writing without blocking on a FIFO or a device: only a regular file,
// or a new one, is written.
int OpenExportFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(fd, 0) != 0 ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteExportFile(const std::filesystem::path& file, const std::string& bytes) {
  int fd = OpenExportFile(file);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  // A failed write or close (a full disk) must not pass for a finished export.
  return ::close(fd) == 0 && ok;
}

bool ExportBookmarks(const std::filesystem::path& file) {
  SettingsStore& store = Profile::Application().Store();
  std::u16string key = BookmarksKey();
  // Without records there is nothing to export, and an existing file stays as it is.
  if (!store.KeyExists(key)) return false;
  std::u16string text;
  for (const std::u16string& name : store.Subkeys(key)) AppendBook(store, key, name, text);
  return WriteExportFile(file, "\xEF\xBB\xBF" + EncodeUtf8(text));
}

}  // namespace tovin
