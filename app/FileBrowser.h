#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/BrowserRows.h"

namespace tovin {

// What the browser needs of an archive it walks like a folder.
class BrowsedArchive {
 public:
  struct Entry {
    std::u16string name;
    bool folder = false;
    std::uint64_t size = 0;
    std::u16string skipped;  // why the entry is never opened; empty for one that opens
  };
  virtual ~BrowsedArchive() = default;
  // The name of the one file at the root, when the root holds exactly one entry and it is a file.
  virtual std::optional<std::u16string> SingleMemberName() = 0;
  // The entries of the current folder, those it skips among them.
  virtual std::vector<Entry> List() = 0;
  // Enters a folder of the current folder, or the parent for ".."; false at the root or for a
  // name that is no folder.
  virtual bool ChangeFolder(std::u16string_view name) = 0;
};

// Why an archive did not open.
enum class ArchiveFailure { None, CantOpen, Invalid };
using ArchiveOpener =
    std::function<std::unique_ptr<BrowsedArchive>(const std::u16string& path, ArchiveFailure& why)>;

// The open-file browser without its window: the places list, folders and files on disk, and ZIP
// archives entered as folders. Paths use "/"; a member of an archive is the archive's path, "/"
// and the member's path inside it. The places list (where the system has its drive list) is the
// location "". Errors go to the user through the error report.
class FileBrowser {
 public:
  enum class Outcome { Stay, Chosen };

  FileBrowser(ArchiveOpener opener, std::vector<std::u16string> places);
  ~FileBrowser();

  // Where the browser starts: a folder, or a ".zip" file which is entered; anything else (a
  // missing path too) gives the places list. Chosen when the archive's root holds just one file.
  Outcome Start(std::u16string_view startPath);
  // A row was clicked or Enter pressed on it: goes into a place, folder, ".." or archive, or
  // chooses a file; a skipped entry stays as it is.
  Outcome Activate(const BrowserRow& row);

  // Hides the files the reader does not open (folders and archives stay), and lists again.
  void SetBooksOnly(bool booksOnly);
  bool BooksOnly() const { return booksOnly_; }

  // The rows of the location shown, unsorted (the list sorts them).
  const std::vector<BrowserRow>& Rows() const { return rows_; }
  // After "..": the text of the row that was left (a folder, an archive or a place), for the
  // list to show it current; empty after any other step.
  const std::u16string& LeftRow() const { return left_; }
  // The location label: the folder shown, or the archive's path while one is open.
  std::u16string Location() const;
  const std::u16string& Chosen() const { return chosen_; }
  // The location to remember as the next start: where the browser was, or for a file chosen in
  // an archive the folder that held the archive.
  const std::u16string& Current() const { return current_; }

 private:
  void Fill();
  void FillFromDisk();
  void AddFile(const std::u16string& name, std::uint64_t size);
  Outcome EnterArchive(const std::u16string& path);
  std::u16string Parent() const;
  bool IsPlace(const std::u16string& path) const;

  ArchiveOpener opener_;
  std::vector<std::u16string> places_;
  std::unique_ptr<BrowsedArchive> archive_;
  std::u16string chosen_;
  std::u16string current_;
  std::u16string outside_;
  std::u16string archivePath_;
  std::u16string left_;
  bool booksOnly_ = false;
  std::vector<BrowserRow> rows_;
};

// Joins a folder and a name with one "/".
std::u16string JoinPath(const std::u16string& folder, std::u16string_view name);

}  // namespace tovin
