#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "records/SyncBook.h"
#include "records/SyncMerge.h"

namespace tovin {

class BookState;

// The part of a book's record that syncs, and back: bookmarks as marks of kind "bookmark" with
// the fields "paragraph,offset,body" and text, highlights as marks of kind "highlight" with their
// stored form as the one field. Taking a merge in sets the marks, format and encoding (the
// highlights that came and went are written at once); the position stays, for the reader to
// offer another machine's instead.
BookSnapshot SnapshotOfState(const BookState& state);
void TakeMergeIntoState(BookState& state, const BookSnapshot& merged);

// This machine as the sync folder knows it: its id ("SyncMachine", made and stored at the first
// call, or when the stored one is not an id) and its name ("SyncMachineName", else the host
// name).
struct SyncIdentity {
  std::u16string machine;
  std::u16string name;
};
SyncIdentity MachineIdentity();

// The records a sync brings up to date: the stored ones, or, for the book that is open, the
// reader's own state of it (so what the reader saves later does not undo the sync).
class SyncRecords {
 public:
  virtual ~SyncRecords() = default;
  // None when the book has no record to sync.
  virtual std::optional<BookSnapshot> Read(const std::u16string& path) = 0;
  virtual void Write(const std::u16string& path, const BookSnapshot& merged) = 0;
};

// The book records in the settings store.
class StoredSyncRecords : public SyncRecords {
 public:
  std::optional<BookSnapshot> Read(const std::u16string& path) override;
  void Write(const std::u16string& path, const BookSnapshot& merged) override;
};

// What this machine keeps of the sync between runs, in a folder of its own beside the settings:
// each book's SyncBook state as "<digest>.sync" and the tags of the server's files last read.
// Every file is written whole (a new file moved into place), so a crash leaves the old one.
class SyncStateFolder {
 public:
  explicit SyncStateFolder(std::filesystem::path folder);
  // The folder beside the user's settings store.
  static std::filesystem::path DefaultLocation();

  // A book's state; a fresh one when none is kept or it does not read.
  SyncBook Load(const std::string& digest, const std::u16string& machine,
                const std::u16string& name) const;
  bool Save(const std::string& digest, const SyncBook& book) const;

  std::map<std::string, std::string> Tags() const;
  bool SaveTags(const std::map<std::string, std::string>& tags) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace tovin
