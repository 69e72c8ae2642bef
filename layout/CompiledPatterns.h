#pragma once

#include <filesystem>

struct _HyphenDict;

namespace tovin {

// A pattern dictionary as the hyphenation library builds it from its text, kept compiled in a
// cache folder: the library builds the German dictionary from its text in seconds and reads a
// compiled copy back in milliseconds. The copy names the dictionary's path, size and change
// time and is built again when any of them differs; a copy that does not read back whole and
// consistent is ignored and replaced.

// The library's dictionary for file, read from its compiled copy in cacheFolder when that is
// current, else loaded from the file and compiled there (when the folder can take it). Null
// when the file does not load. hnj_hyphen_free frees it either way.
_HyphenDict* LoadPatterns(const std::filesystem::path& file,
                          const std::filesystem::path& cacheFolder);

// Where LoadPatterns keeps the compiled copy of file.
std::filesystem::path CompiledPatternsPath(const std::filesystem::path& file,
                                           const std::filesystem::path& cacheFolder);

}  // namespace tovin
