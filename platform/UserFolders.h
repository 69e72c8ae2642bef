#pragma once

#include <filesystem>

namespace tovin {

// Where the program keeps what it can always make again (compiled hyphenation patterns):
// $XDG_CACHE_HOME/Tovin, ~/.cache/Tovin when the variable is unset, or a "cache" folder inside
// TOVIN_CONFIG_DIR when that names the settings folder, so that a private profile keeps its own.
// The folder may not exist yet.
std::filesystem::path CacheFolder();

// The base folder the XDG variable names, else ~/homeRelative ("/tmp" standing in for a
// missing home).
std::filesystem::path XdgBaseFolder(const char* variable, const char* homeRelative);

}  // namespace tovin
