#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tovin {

// What a book is known by on every machine whatever its path or file name: a 128-bit digest of
// its size and its first and last 64 KB, as 32 lowercase hex digits. Reading so little keeps it
// fast on a shelf of thousands; books that differ only in their middle are rare enough. None
// when the file cannot be read.
std::optional<std::string> BookDigest(const std::filesystem::path& book);

}  // namespace tovin
