/*
 * Names a book from the metadata ReadBookFacts finds, asked for again on each call; when that
 * gives nothing, empty metadata or an empty title stands in.
 */
#include "records/BookNaming.h"

#include "formats/BookMetadataReader.h"

namespace tovin {

std::u16string BookCaptionOf(std::u16string_view path) {
  std::optional<BookFacts> facts = ReadBookFacts(path);
  return BookCaption(facts ? facts->metadata : BookMetadata{}, path);
}

std::u16string BookTitleOf(std::u16string_view path) {
  std::optional<BookFacts> facts = ReadBookFacts(path);
  return facts ? facts->metadata.title : std::u16string();
}

std::u16string BookWindowTitle(std::u16string_view path) { return u"TR: " + BookCaptionOf(path); }

}  // namespace tovin
