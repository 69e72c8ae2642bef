/*
 * Works out folder paths from the environment without creating or checking them. A variable set to
 * an empty text counts as unset, and the first one filled wins.
 */
#include "platform/UserFolders.h"

#include <cstdlib>

namespace tovin {

std::filesystem::path CacheFolder() {
  if (const char* dir = std::getenv("TOVIN_CONFIG_DIR"); dir && *dir)
    return std::filesystem::path(dir) / "cache";
  return XdgBaseFolder("XDG_CACHE_HOME", ".cache") / "Tovin";
}

std::filesystem::path XdgBaseFolder(const char* variable, const char* homeRelative) {
  if (const char* base = std::getenv(variable); base && *base) return base;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / homeRelative;
}

}  // namespace tovin
