/*
 * Builds the display text for a book: authors joined, then set after the title, with the path's
 * last component standing in for an empty title.
 */
#include "core/BookMetadata.h"

#include "core/TextHelpers.h"

namespace tovin {

std::u16string BookMetadata::Authors() const {
  std::u16string joined;
  for (const std::u16string& author : authors) {
    if (!joined.empty()) joined += u", ";
    joined += author;
  }
  return joined;
}

std::u16string BookCaption(const BookMetadata& metadata, std::u16string_view path) {
  if (metadata.title.empty()) {
    // Either slash ends the folder part, so "a\b/c.txt" gives "c.txt"; a path without one is used
    // whole.
    const std::size_t cut = path.find_last_of(u"/\\");
    return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
  }
  const std::u16string authors = metadata.Authors();
  return authors.empty() ? metadata.title : metadata.title + u" \u2014 " + authors;
}

std::u16string MetadataText(std::u16string_view text) {
  return CollapseSpaces(text, kMaxMetadataText);
}

}  // namespace tovin
