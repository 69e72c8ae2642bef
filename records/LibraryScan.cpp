/*
 * Finds books in folders and ZIP archives, reads their metadata on other threads and merges the
 * results into the library store. ScanLibrary starts a LibraryScan with what the store knows; its
 * walker thread offers paths, Offer drops those with an unchanged stamp, and the pool's workers
 * read the rest. The store's thread collects finished books through TakeScanned, where
 * AddScannedBook recognises moved files. The maps of known files are filled before the walker
 * starts and only read afterwards, so they need no lock.
 */
#include "records/LibraryScan.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "core/TextHelpers.h"
#include "formats/BookMetadataReader.h"
#include "formats/archive/ZipArchive.h"
#include "platform/ErrorReport.h"
#include "records/BookRecord.h"
#include "records/BookStore.h"

namespace tovin {

namespace {

constexpr std::uint32_t kHashedEnds = 64 << 10;
// Paths waiting for a worker, at most: a folder of a hundred thousand books is walked no faster
// than it is read.
constexpr std::size_t kMaxWaiting = 512;

// The 64-bit FNV-1a constants. Hashes are kept in the store and compared with later ones, so other
// values here would stop recorded files from being matched when they move.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

void Mix(std::uint64_t& hash, const std::uint8_t* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
}

void MixRange(BufferedFile& file, std::uint32_t from, std::uint32_t count, std::uint64_t& hash) {
  std::vector<std::uint8_t> bytes(count);
  file.Seek(from);
  const int got = file.Read(bytes.data(), static_cast<int>(count));
  // Only the bytes Read delivered are hashed; a short or failed read does not mix in the buffer's
  // zeros.
  Mix(hash, bytes.data(), static_cast<std::size_t>(std::max(got, 0)));
}

std::u16string FileNameOf(const std::u16string& path) {
  const std::size_t cut = path.find_last_of(u'/');
  return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

// The archive a member's path lies in: the part up to the first ".zip/".
std::optional<std::u16string> ArchiveOf(std::u16string_view path) {
  // For /b/a.zip/x.fb2 the prefixes tried are the empty one, /b and /b/a.zip. A path that merely
  // ends in .zip has no slash after it and gives nothing.
  for (std::size_t at = path.find(u'/'); at != std::u16string_view::npos;
       at = path.find(u'/', at + 1))
    if (EndsWithIgnoringCase(path.substr(0, at), u".zip"))
      return std::u16string(path.substr(0, at));
  return std::nullopt;
}

std::optional<FileStamp> StampOfFile(const std::string& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileStamp{
      static_cast<std::uint64_t>(status.st_size),
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

// How many workers read books: as asked, else half the cores up to four. The block size comes
// from the settings, which only this thread reads: it is fixed here, before any worker opens a
// file with it.
int ReadingWorkers(int asked) {
  BlockSize();
  if (asked > 0) return asked;
  // hardware_concurrency may answer 0 when the count is unknown; the clamp then gives one worker.
  // Sixteen cores give 8, cut to 4.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
}

}  // namespace

std::uint64_t ContentHash(BufferedFile& file) {
  const std::uint32_t size = file.Size();
  std::uint64_t hash = kFnvOffset;
  Mix(hash, reinterpret_cast<const std::uint8_t*>(&size), sizeof size);
  MixRange(file, 0, std::min(size, kHashedEnds), hash);
  if (size > kHashedEnds) {
    // The tail starts no earlier than the head ended, so no byte is hashed twice: 102400 bytes
    // give max(65536, 36864) = 65536 and a tail of 36864 bytes.
    const std::uint32_t tail = std::max(kHashedEnds, size - kHashedEnds);
    MixRange(file, tail, size - tail, hash);
  }
  return hash;
}

std::optional<FileStamp> StampOf(std::u16string_view path) {
  const std::optional<std::u16string> archive = ArchiveOf(path);
  return StampOfFile(std::filesystem::path(archive ? *archive : std::u16string(path)).string());
}

bool IsBookFileName(std::u16string_view name) {
  // Pictures are books when opened, but a folder of photographs is no shelf.
  static constexpr std::u16string_view kEndings[] = {
      u".fb2", u".epub", u".txt",  u".html", u".htm", u".xhtml", u".prc",
      u".pdb", u".tcr",  u".mobi", u".azw3", u".azw", u".zip"};
  return std::any_of(std::begin(kEndings), std::end(kEndings), [&](std::u16string_view ending) {
    // The name must be longer than its ending, so a file called just .txt is no book.
    return name.size() > ending.size() && EndsWithIgnoringCase(name, ending);
  });
}

LibraryBook ReadLibraryBook(const std::u16string& path, const FileStamp& stamp) {
  LibraryBook book;
  book.path = path;
  book.stamp = stamp;
  KeptErrors quiet;
  std::unique_ptr<BufferedFile> file = OpenBookQuietly(path);
  if (!file) {
    book.readable = false;
    return book;
  }
  book.hash = ContentHash(*file);
  BookFacts facts = ReadBookFacts(*file);
  book.format = facts.format;
  book.readable = facts.readable;
  book.metadata = std::move(facts.metadata);
  return book;
}

std::optional<std::u16string> AddScannedBook(LibraryStore& store, const LibraryBook& book) {
  if (!store.Find(book.path) && book.hash != 0)
    if (std::optional<LibraryBook> moved = store.FindMoved(book.stamp.size, book.hash)) {
      // Move runs first so that Put finds the old row under its new path and refreshes it; Put
      // alone would add a second row and leave the old one behind.
      store.Move(moved->path, book);
      LibraryBook kept = book;
      kept.progress = moved->progress;
      kept.lastRead = moved->lastRead;
      store.Put(kept);
      return moved->path;
    }
  store.Put(book);
  return std::nullopt;
}

LibraryScan::LibraryScan(std::vector<std::u16string> folders, std::vector<std::u16string> books,
                         std::unordered_map<std::u16string, FileStamp> known, int workers)
    : known_(std::move(known)),
      pool_(
          ReadingWorkers(workers),
          [this](Job& job, std::vector<LibraryBook>& out) { Read(job, out); }, kMaxWaiting) {
  // Offer meets an archive by its own path, while known_ names the members inside it, so archives
  // get entries of their own.
  for (const auto& [path, stamp] : known_)
    if (std::optional<std::u16string> archive = ArchiveOf(path)) knownArchives_[*archive] = stamp;
  walker_ = std::thread(
      [this, folders = std::move(folders), books = std::move(books)] { Walk(folders, books); });
}

LibraryScan::~LibraryScan() {
  // Stopping first lets the walk end early, as it checks Stopping(); joining first would wait for
  // the whole tree.
  pool_.Stop();
  walker_.join();
}

void LibraryScan::Walk(const std::vector<std::u16string>& folders,
                       const std::vector<std::u16string>& books) {
  for (const std::u16string& book : books) Offer(book);
  for (const std::u16string& folder : folders) WalkFolder(folder, 0);
  pool_.Close();
}

void LibraryScan::WalkFolder(const std::u16string& folder, int depth) {
  const std::filesystem::path path(folder);
  struct stat status {};
  if (depth > kMaxDepth || ::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
  // A link back to a folder above is walked once.
  const std::pair<std::uint64_t, std::uint64_t> identity{status.st_dev, status.st_ino};
  if (std::find(visited_.begin(), visited_.end(), identity) != visited_.end()) return;
  visited_.push_back(identity);
  if (walked_.size() < kMaxFoldersKept) walked_.push_back(folder);
  std::error_code error;
  std::vector<std::u16string> subfolders;
  for (std::filesystem::directory_iterator it(path, error), end; !error && it != end;
       it.increment(error)) {
    if (pool_.Stopping()) return;
    const std::u16string entry = it->path().u16string();
    std::error_code kind;
    if (it->is_directory(kind))
      subfolders.push_back(entry);
    else if (IsBookFileName(FileNameOf(entry)))
      Offer(entry);
  }
  // Subfolders are walked once the iterator is gone, so a deep tree holds one directory open at a
  // time; sorting gives a steady order.
  std::sort(subfolders.begin(), subfolders.end());
  for (const std::u16string& subfolder : subfolders) WalkFolder(subfolder, depth + 1);
}

void LibraryScan::Offer(const std::u16string& path) {
  if (pool_.Stopping()) return;
  // Counted before the checks, so Seen() includes files that are gone or unchanged.
  ++seen_;
  const std::optional<FileStamp> stamp = StampOf(path);
  if (!stamp) return;
  const auto& known = EndsWithIgnoringCase(path, u".zip") ? knownArchives_ : known_;
  if (auto found = known.find(path); found != known.end() && found->second == *stamp) return;
  pool_.Add({path, *stamp});
}

void LibraryScan::Read(Job& job, std::vector<LibraryBook>& out) {
  if (EndsWithIgnoringCase(job.path, u".zip"))
    ReadArchive(job, out);
  else
    out.push_back(ReadLibraryBook(job.path, job.stamp));
}

// Lists the book members first and reads them after the inner block has closed the archive, since
// ReadLibraryBook opens each by its own path. They all carry the archive's stamp, so a changed
// archive is read again as a whole.
void LibraryScan::ReadArchive(const Job& job, std::vector<LibraryBook>& out) {
  std::vector<std::u16string> members;
  {
    KeptErrors quiet;
    std::unique_ptr<ZipArchive> archive = OpenZipFile(job.path);
    if (!archive || !archive->ScanArchive()) return;
    // Folders inside, breadth first, each by its path from the top.
    std::vector<std::u16string> folders{u""};
    // folders grows while it is walked, so it is reached by index: push_back may move its
    // elements.
    for (std::size_t next = 0; next < folders.size() && !pool_.Stopping(); ++next) {
      if (!archive->ChangeFolder(u"/" + folders[next])) continue;
      archive->BeginList();
      std::u16string name;
      bool isFolder = false;
      std::uint64_t size = 0;
      // Folders and books share the limit and the starting folder counts as one, so at most 4095
      // found entries are kept.
      while (archive->NextEntry(name, isFolder, size) &&
             members.size() + folders.size() < static_cast<std::size_t>(kMaxMembers)) {
        const std::u16string inside = folders[next].empty() ? name : folders[next] + u"/" + name;
        if (isFolder)
          folders.push_back(inside);
        else if (IsBookFileName(name) && !EndsWithIgnoringCase(name, u".zip"))
          members.push_back(inside);
      }
    }
  }
  for (const std::u16string& member : members) {
    if (pool_.Stopping()) return;
    out.push_back(ReadLibraryBook(job.path + u"/" + member, job.stamp));
  }
}

std::unique_ptr<LibraryScan> ScanLibrary(LibraryStore& store, int workers) {
  std::unordered_map<std::u16string, FileStamp> known = store.KnownFiles();
  std::vector<std::u16string> opened;
  // known includes books removed from the library, so a removed book is not offered again just for
  // having a record.
  for (const BookRecord& record : AllBookRecords())
    if (!known.contains(record.path)) opened.push_back(record.path);
  return std::make_unique<LibraryScan>(store.Folders(), std::move(opened), std::move(known),
                                       workers);
}

ScanBatch TakeScanned(LibraryScan& scan, LibraryStore& store, std::size_t max) {
  ScanBatch batch;
  std::vector<LibraryBook> books = scan.Take(max);
  if (books.empty()) return batch;
  store.Begin();
  for (const LibraryBook& book : books)
    if (std::optional<std::u16string> from = AddScannedBook(store, book))
      batch.movedFrom.push_back(std::move(*from));
  store.Commit();
  // Has to follow Commit, because it opens a transaction of its own and SQLite does not nest
  // BEGIN. The books are fetched after both, so they carry the merged progress and reading times.
  NoteLastRead(store);
  for (const LibraryBook& book : books)
    if (std::optional<LibraryBook> found = store.Find(book.path))
      batch.stored.push_back(std::move(*found));
  return batch;
}

// The store only moves a time forward and passes over paths it lacks, so repeating this with the
// same records changes nothing.
void NoteLastRead(LibraryStore& store) {
  store.Begin();
  for (const BookRecord& record : AllBookRecords()) store.NoteLastRead(record.path, record.stamp);
  store.Commit();
}

}  // namespace tovin
