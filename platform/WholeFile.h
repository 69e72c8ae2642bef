#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tovin {

// The bytes of a file, read in one piece; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

// Writes the bytes beside the target first and moves them into place, so that a failed or
// interrupted write leaves no partial file and a reader never meets half of one. False, with
// nothing left behind, when the file cannot be written.
bool WriteWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tovin
