/*
 * Picks the cache folder from the first of three environment variables that is set and not empty,
 * with /tmp standing in for a missing home.
 */
#include "platform/CacheFolder.h"

#include <cstdlib>

namespace tovin {

std::filesystem::path CacheFolder() {
  if (const char* dir = std::getenv("TOVIN_CONFIG_DIR"); dir && *dir)
    return std::filesystem::path(dir) / "cache";
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
    return std::filesystem::path(cache) / "Tovin";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / ".cache" / "Tovin";
}

}  // namespace tovin
