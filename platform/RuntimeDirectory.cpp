#include "platform/RuntimeDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tovin {

namespace {

bool Private(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
}

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace

std::string EnsureRuntimeDirectory() {
  if (const char* given = std::getenv("XDG_RUNTIME_DIR"); given && Private(given)) return given;
  std::string own = TemporaryFolder() + "/tovin-runtime-" + std::to_string(::getuid());
  if (::mkdir(own.c_str(), 0700) != 0) {
    struct stat info {};
    // A folder of ours left with other rights is put right; one of someone else is not used.
    if (::lstat(own.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid())
      ::chmod(own.c_str(), 0700);
  }
  if (!Private(own)) {
    std::string pattern = TemporaryFolder() + "/tovin-runtime-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    own = ::mkdtemp(name.data()) ? std::string(name.data()) : std::string();
  }
  if (!own.empty()) ::setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
  return own;
}

}  // namespace tovin
