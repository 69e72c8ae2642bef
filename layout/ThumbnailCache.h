#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/WorkerPool.h"
#include "records/LibraryStore.h"

namespace tovin {

// The library's covers are this high, at most twice as wide.
inline constexpr int kThumbnailHeight = 256;

// The covers of library books, made once on worker threads and kept as PNG files in the cache
// folder, named by the book's path, size and time, so that a changed book gets a new one. A book
// without a cover (or with one that cannot be decoded) is marked by an empty file, so it is not
// tried again. The folder may be deleted at any time.
class ThumbnailCache {
 public:
  enum class State { Missing, Made, NoCover };

  explicit ThumbnailCache(std::filesystem::path folder = DefaultFolder(), int workers = 2);

  // "thumbnails" in the cache folder.
  static std::filesystem::path DefaultFolder();
  // The PNG file of the book's thumbnail, whether made or not.
  std::filesystem::path FileOf(const LibraryBook& book) const;
  State Look(const LibraryBook& book) const;
  // Asks for the book's thumbnail to be made, once for as long as the cache lives.
  void Request(const LibraryBook& book);
  // The paths of the books whose thumbnails were made, or found to have no cover, since.
  std::vector<std::u16string> TakeMade() { return pool_.Take(); }

 private:
  struct Job {
    std::u16string path;
    std::filesystem::path file;
  };
  static void Make(Job& job, std::vector<std::u16string>& made);

  std::filesystem::path folder_;
  std::unordered_set<std::u16string> asked_;
  WorkerPool<Job, std::u16string> pool_;
};

}  // namespace tovin
