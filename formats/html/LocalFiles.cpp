/*
 * Reads files by their path from one folder. Both the folder and each requested path are resolved
 * to real paths and compared, so ".." and symbolic links are judged by where they lead.
 */
#include "formats/html/LocalFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tovin {

namespace {

std::string RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? std::string(real) : std::string();
}

}  // namespace

LocalFiles::LocalFiles(std::string folder) : folder_(RealPath(folder)) {}

bool LocalFiles::Read(std::string_view path, std::uint32_t limit,
                      std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (folder_.empty() || path.empty() || path.starts_with('/') ||
      path.find('\0') != std::string_view::npos)
    return false;
  std::string real = RealPath(folder_ + "/" + std::string(path));
  // The closing slash keeps "/books/ab" from passing as inside "/books/a"; the root already ends
  // with one.
  std::string inside = folder_ == "/" ? folder_ : folder_ + "/";
  if (real.empty() || !real.starts_with(inside)) return false;
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer; fstat then turns it down.
  int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uint64_t>(info.st_size) <= limit;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // Drops the unfilled tail when reading stopped early.
    bytes.resize(got);
  }
  close(fd);
  return ok;
}

}  // namespace tovin
