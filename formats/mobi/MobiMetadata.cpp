/*
 * Supplies a book's details and its cover through two functions bundled in one reader. Each loads
 * the records afresh from the file, so neither needs the other to have run first.
 */
#include "formats/mobi/MobiMetadata.h"

#include "formats/mobi/MobiBook.h"

namespace tovin {

namespace {

// The cover is named by the header, not by a path: the metadata only says there is one.
constexpr char16_t kHeaderCover[] = u"cover";

bool ReadHeader(BufferedFile& file, BookMetadata& out) {
  MobiBook book;
  if (book.LoadRecords(file) != MobiBook::Problem::None) return false;
  out.title = MetadataText(book.Title());
  for (const std::u16string& author : book.Authors()) {
    // The limit counts authors kept, not authors seen, as blank ones are never added.
    if (out.authors.size() >= kMaxAuthors) break;
    if (std::u16string text = MetadataText(author); !text.empty())
      out.authors.push_back(std::move(text));
  }
  out.language = MetadataText(book.Language());
  if (!book.CoverRecord().empty()) out.cover = kHeaderCover;
  return true;
}

std::vector<std::uint8_t> ReadCover(BufferedFile& file, const BookMetadata&, std::uint32_t limit) {
  MobiBook book;
  if (book.LoadRecords(file) != MobiBook::Problem::None) return {};
  std::span<const std::uint8_t> cover = book.CoverRecord();
  // A cover over the limit is answered as none, not cut short.
  if (cover.size() > limit) return {};
  // Copied because the span owns nothing and the book ends with this call.
  return {cover.begin(), cover.end()};
}

}  // namespace

const MetadataReader& MobiMetadataReader() {
  static const MetadataReader reader{&ReadHeader, &ReadCover};
  return reader;
}

}  // namespace tovin
