/*
 * Walks folders and ZIP archives as one tree and keeps the rows of the place it is at. An empty
 * current_ stands for the list of places; within an archive it is the archive's path followed by
 * the folders inside. Start and Activate move current_, keep archive_ in step with it and then
 * call Fill, which rebuilds the rows from the archive, the places or the disk. When a file is
 * picked they answer Chosen, with its path in chosen_.
 */
#include "app/FileBrowser.h"

#include <algorithm>
#include <filesystem>

#include "formats/archive/ArchiveMember.h"
#include "platform/ErrorReport.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

namespace fs = std::filesystem;

fs::path DiskPath(const std::u16string& path) { return fs::path(ToUtf8(path)); }

}  // namespace

// Adds a slash only where one is needed: "/" and "usr" give "/usr", and an empty folder gives the
// name alone.
std::u16string JoinPath(const std::u16string& folder, std::u16string_view name) {
  std::u16string path = folder;
  if (!path.empty() && path.back() != u'/') path += u'/';
  return path.append(name);
}

FileBrowser::FileBrowser(ArchiveOpener opener, std::vector<std::u16string> places)
    : opener_(std::move(opener)), places_(std::move(places)) {}

FileBrowser::~FileBrowser() = default;

FileBrowser::Outcome FileBrowser::Start(std::u16string_view startPath) {
  current_.clear();
  std::error_code error;
  const std::u16string start(startPath);
  // A path that is neither a folder nor a ZIP file leaves current_ empty, which lists the places.
  if (!start.empty()) {
    const fs::file_status status = fs::status(DiskPath(start), error);
    if (fs::is_directory(status) || (fs::is_regular_file(status) && IsZipName(start)))
      current_ = start;
  }
  if (!current_.empty() && !fs::is_directory(DiskPath(current_), error)) {
    const Outcome outcome = EnterArchive(current_);
    // An archive that does not open leaves the list of its folder's "..".
    if (outcome == Outcome::Chosen || archive_) return outcome;
  }
  Fill();
  return Outcome::Stay;
}

void FileBrowser::SetBooksOnly(bool booksOnly) {
  booksOnly_ = booksOnly;
  Fill();
}

FileBrowser::Outcome FileBrowser::Activate(const BrowserRow& row) {
  if (row.kind == kRowSkipped) return Outcome::Stay;
  left_.clear();
  if (row.kind == kRowFile) {
    chosen_ = JoinPath(current_, row.text);
    // Inside an archive a ZIP file is not entered but chosen like other files.
    if (!archive_ && IsZipName(chosen_)) return EnterArchive(chosen_);
    // Goes back to the location held before the archive was entered.
    if (archive_) current_ = outside_;
    return Outcome::Chosen;
  }
  const bool up = row.kind == kRowParent;
  if (up) {
    // Worked out while current_ still names the folder being left, as left_ needs both: going up
    // from "/srv/books" to "/srv" leaves "books".
    const std::u16string parent = Parent();
    // A place's row is named by its whole path.
    left_ = parent.empty() ? current_ : current_.substr(current_.find_last_of(u'/') + 1);
    current_ = parent;
  } else {
    current_ = current_.empty() ? row.text : JoinPath(current_, row.text);
  }
  // The archive moves along with current_. When it answers false, as the way out of its top
  // folder, it is closed and Fill reads current_ from disk: from "/b/x.zip" the step up has
  // already made that "/b".
  if (archive_ && !archive_->ChangeFolder(up ? u".." : std::u16string_view(row.text))) {
    archive_.reset();
    archivePath_.clear();
  }
  Fill();
  return Outcome::Stay;
}

std::u16string FileBrowser::Location() const { return archive_ ? archivePath_ : current_; }

// Empty means the list of places. A place leads there directly even when it has a folder above it;
// otherwise "/usr" leads to "/", and "/" to the places.
std::u16string FileBrowser::Parent() const {
  if (!archive_ && IsPlace(current_)) return {};
  const std::size_t slash = current_.find_last_of(u'/');
  if (slash == std::u16string::npos) return {};
  if (slash == 0) return current_.size() > 1 ? u"/" : std::u16string();
  return current_.substr(0, slash);
}

bool FileBrowser::IsPlace(const std::u16string& path) const {
  return std::find(places_.begin(), places_.end(), path) != places_.end();
}

FileBrowser::Outcome FileBrowser::EnterArchive(const std::u16string& path) {
  ArchiveFailure why = ArchiveFailure::None;
  std::unique_ptr<BrowsedArchive> archive = opener_(path, why);
  if (!archive) {
    ReportError(why == ArchiveFailure::CantOpen ? u"Can't open zip file"
                                                : u"Invalid or unsupported ZIP file");
    return Outcome::Stay;
  }
  if (std::optional<std::u16string> single = archive->SingleMemberName()) {
    // An archive with a single member is never entered, so the current folder and rows stay. path
    // may refer to chosen_ itself, which works because JoinPath finishes its new string before the
    // assignment.
    chosen_ = JoinPath(path, *single);
    return Outcome::Chosen;
  }
  // Must be saved before current_ is overwritten, for Activate to return to.
  outside_ = current_;
  current_ = path;
  archivePath_ = path;
  archive_ = std::move(archive);
  Fill();
  return Outcome::Stay;
}

void FileBrowser::Fill() {
  rows_.clear();
  if (archive_) {
    for (const BrowsedArchive::Entry& entry : archive_->List()) {
      // Tested before folder, so a skipped entry gets a row that can't be activated whatever else
      // it is.
      if (!entry.skipped.empty())
        rows_.push_back({entry.name, entry.skipped, kImageOtherFile, kRowSkipped});
      else if (entry.folder)
        rows_.push_back({entry.name, u"", kImageFolder, kRowFolder});
      else
        AddFile(entry.name, entry.size);
    }
  } else if (current_.empty()) {
    for (const std::u16string& place : places_)
      rows_.push_back({place, u"", kImageFolder, kRowFolder});
    // The list of places is the top, so it gets no ".." row.
    return;
  } else {
    FillFromDisk();
  }
  rows_.push_back({u"..", u"", kImageFolder, kRowParent});
}

void FileBrowser::FillFromDisk() {
  std::error_code error;
  fs::directory_iterator it(DiskPath(current_), fs::directory_options::skip_permission_denied,
                            error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::u16string name = FromUtf8(it->path().filename().string());
    // One entry's failure must not end the listing, so it does not share the iterator's error.
    std::error_code statError;
    if (it->is_directory(statError)) {
      rows_.push_back({name, u"", kImageFolder, kRowFolder});
    } else {
      const std::uintmax_t size = it->file_size(statError);
      // On failure file_size answers the largest value of its type, so 0 is shown instead, for
      // example for a broken link.
      AddFile(name, statError ? 0 : size);
    }
  }
}

// The books-only filter acts here alone, so folders and skipped entries stay listed. Inside an
// archive a ".zip" does not count as opened and is filtered out too.
void FileBrowser::AddFile(const std::u16string& name, std::uint64_t size) {
  const FileKind kind = KindOfFile(name, archive_ != nullptr);
  if (booksOnly_ && !kind.opened) return;
  rows_.push_back({name, SizeText(size), kind.image, kRowFile});
}

}  // namespace tovin
