/*
 * Finds a book's cover on disk by a name computed from the book, and has missing covers made on
 * worker threads. A request passes the duplicate check, then goes to the pool as a job holding the
 * book's path and target file. Make leaves either a PNG or an empty marker there and returns the
 * path through the pool's results. Look tells the outcome from the files alone.
 */
#include "layout/ThumbnailCache.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "core/FileSource.h"
#include "layout/Thumbnail.h"
#include "platform/UserFolders.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr char kNoCoverEnding[] = ".none";

std::filesystem::path NoCoverFile(const std::filesystem::path& file) {
  return file.string() + kNoCoverEnding;
}

// The block size comes from the settings, which only this thread reads: it is fixed here, before
// any worker opens a file with it.
int CoverWorkers(int asked) {
  BlockSize();
  return asked;
}

}  // namespace

ThumbnailCache::ThumbnailCache(std::filesystem::path folder, int workers)
    : folder_(std::move(folder)),
      // Requests never wait: they come from the window as it paints.
      pool_(
          CoverWorkers(workers),
          [](Job& job, std::vector<std::u16string>& made) { Make(job, made); }, SIZE_MAX) {}

std::filesystem::path ThumbnailCache::DefaultFolder() { return CacheFolder() / "thumbnails"; }

std::filesystem::path ThumbnailCache::FileOf(const LibraryBook& book) const {
  const std::string path = ToUtf8(book.path);
  // 64-bit FNV-1a over the path's UTF-8 bytes; the product wraps modulo 2^64. Other constants
  // would give other names, and covers already made would no longer be found.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : path) hash = (hash ^ c) * 0x100000001b3ull;
  // At most 16 + 1 + 16 + 1 + 16 hexadecimal digits and dashes, 4 for ".png" and the final zero:
  // 55 bytes.
  char name[80];
  std::snprintf(name, sizeof name, "%016llx-%llx-%llx.png", static_cast<unsigned long long>(hash),
                static_cast<unsigned long long>(book.stamp.size),
                static_cast<unsigned long long>(book.stamp.mtime));
  return folder_ / name;
}

ThumbnailCache::State ThumbnailCache::Look(const LibraryBook& book) const {
  const std::filesystem::path file = FileOf(book);
  std::error_code error;
  if (std::filesystem::exists(file, error)) return State::Made;
  if (std::filesystem::exists(NoCoverFile(file), error)) return State::NoCover;
  return State::Missing;
}

void ThumbnailCache::Request(const LibraryBook& book) {
  if (!asked_.insert(book.path).second) return;
  pool_.Add({book.path, FileOf(book)});
}

void ThumbnailCache::Make(Job& job, std::vector<std::u16string>& made) {
  std::optional<Thumbnail> thumbnail =
      MakeThumbnail(job.path, 2 * kThumbnailHeight, kThumbnailHeight);
  if (!thumbnail || !WriteThumbnail(*thumbnail, job.file)) {
    std::error_code error;
    // Opening a stream creates no folders, so the marker needs its folder made first.
    std::filesystem::create_directories(job.file.parent_path(), error);
    // The temporary stream closes at once and leaves an empty file.
    std::ofstream{NoCoverFile(job.file)};
  }
  made.push_back(std::move(job.path));
}

}  // namespace tovin
