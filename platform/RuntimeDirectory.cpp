#include "platform/RuntimeDirectory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tovin {

namespace {

// A folder only this user can use: a directory, not a link, owned by the user, mode 0700.
bool Private(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::getuid() && (info.st_mode & 07777) == 0700;
}

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// A private folder made earlier under the usual name and a suffix, so later starts of the reader
// find the one that runs.
std::string EarlierPrivateFolder(const std::string& temp, const std::string& name) {
  std::vector<std::string> found;
  if (DIR* dir = ::opendir(temp.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view entryName = entry->d_name;
      if (entryName.starts_with(name + "-") && Private(temp + "/" + std::string(entryName)))
        found.push_back(temp + "/" + std::string(entryName));
    }
    ::closedir(dir);
  }
  std::sort(found.begin(), found.end());
  return found.empty() ? std::string() : found.front();
}

// Our own private folder, as the session offers none. Another user may have made its usual name
// first: a folder of ours under an unguessable name is used (or made) instead.
std::string PrivateTemporaryFolder() {
  const std::string temp = TemporaryFolder();
  const std::string name = "tovin-runtime-" + std::to_string(::getuid());
  const std::string usual = temp + "/" + name;
  if (::mkdir(usual.c_str(), 0700) == 0) ::chmod(usual.c_str(), 0700);
  if (Private(usual)) return usual;
  if (std::string earlier = EarlierPrivateFolder(temp, name); !earlier.empty()) return earlier;
  std::string pattern = usual + "-XXXXXX";
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

std::string EnsureRuntimeDirectory() {
  if (const char* given = std::getenv("XDG_RUNTIME_DIR"); given && Private(given)) return given;
  std::string own = PrivateTemporaryFolder();
  if (!own.empty()) ::setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
  return own;
}

}  // namespace tovin
