#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovin {

class BufferedFile;

// What a book says about itself, read without laying it out: the library lists it, the window
// title and Recent Files name the book by it.
struct BookMetadata {
  std::u16string title;  // empty: the book has none, the file name stands for it
  std::vector<std::u16string> authors;
  std::u16string series;
  std::u16string seriesNumber;  // as the book writes it ("3", "2.5"); empty when none
  std::u16string language;
  // Where the reader finds the cover picture: a picture's id, a member's path, or the whole file;
  // empty when the book has none.
  std::u16string cover;

  // The authors apart by ", ".
  std::u16string Authors() const;
};

// How the book is named to the person: "Title — Author" (the authors apart by ", "), the bare title
// without authors, the file name of the path when the book has no title.
std::u16string BookCaption(const BookMetadata& metadata, std::u16string_view path);

// Longer texts are cut here (a damaged book may hold a megabyte in its title), and no more
// authors than this are kept.
inline constexpr std::size_t kMaxMetadataText = 1024;
inline constexpr std::size_t kMaxAuthors = 16;
// A text as the book stores it with its spaces and line breaks collapsed (CollapseSpaces), cut to
// kMaxMetadataText.
std::u16string MetadataText(std::u16string_view text);

// What the reader of one format knows of its books without laying them out. Each reader fills
// one; a format without an entry names its books by their file names.
struct MetadataReader {
  // Fills out from the book's bytes, reading no further than the metadata needs; false when the
  // bytes do not hold what this reader reads.
  bool (*read)(BufferedFile& file, BookMetadata& out);
  // The bytes of the cover picture that read named, at most limit of them; empty when there is no
  // such picture or it is larger.
  std::vector<std::uint8_t> (*cover)(BufferedFile& file, const BookMetadata& metadata,
                                     std::uint32_t limit);
};

}  // namespace tovin
