#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tovin {

// A book's cover made small, opaque pixels as 0xFFRRGGBB words, rows top first.
struct Thumbnail {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The cover of the book at path (the picture itself for a picture book) scaled down to fit
// maxWidth x maxHeight, never up; nothing when the book has no cover, it cannot be read or
// decoded, or it is too large to decode (a picture of more than 100 million pixels).
std::optional<Thumbnail> MakeThumbnail(std::u16string_view path, int maxWidth, int maxHeight);

// Writes the thumbnail as a PNG file: to a name of its own first and then renamed, so that a
// file manager or a second reader never sees half of it. False when it cannot be written.
bool WriteThumbnail(const Thumbnail& thumbnail, const std::filesystem::path& file);

}  // namespace tovin
