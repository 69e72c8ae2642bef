#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tovin {

// Reads the files a book's documents link (style sheets, pictures) by their paths inside the
// book, as ResolveHref gives them; nothing outside the book is ever read.
class ResourceReader {
 public:
  virtual ~ResourceReader() = default;
  // The whole file, when it is there and holds at most limit bytes.
  virtual bool Read(std::string_view path, std::uint32_t limit,
                    std::vector<std::uint8_t>& bytes) = 0;
};

}  // namespace tovin
