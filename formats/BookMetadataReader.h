#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/BookMetadata.h"

namespace tovin {

class BufferedFile;

// A book's metadata with the format its content was read as.
struct BookFacts {
  int format = -1;
  bool readable = true;  // false when the reader of its format refused the bytes
  BookMetadata metadata;
};

// The metadata of the book at path, a file or a member of a ZIP archive, by the reader of the
// format its content shows (a format without one gives only the format: the file name names it).
// Nothing when no file opens there. Reports nothing: what it meets is the caller's to tell.
std::optional<BookFacts> ReadBookFacts(std::u16string_view path);
// The bytes of the book at path, as the readers read them; nothing, and no message, when no file
// opens there.
std::unique_ptr<BufferedFile> OpenBookQuietly(std::u16string_view path);
// The metadata over bytes already open, read from their start.
BookFacts ReadBookFacts(BufferedFile& file);

// The largest cover picture read.
inline constexpr std::uint32_t kMaxCoverBytes = 32u << 20;
// The bytes of the book's cover picture (the picture itself for a PNG or JPEG book); empty when
// it has none, it cannot be read or it is larger than limit.
std::vector<std::uint8_t> ReadBookCover(std::u16string_view path,
                                        std::uint32_t limit = kMaxCoverBytes);

}  // namespace tovin
