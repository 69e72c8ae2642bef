/*
 * Fills a book's metadata from its title element alone, through a reader shared by every caller.
 */
#include "formats/html/HtmlMetadata.h"

#include "formats/html/HtmlDocument.h"
#include "formats/html/HtmlTitle.h"

namespace tovin {

namespace {

bool ReadTitle(BufferedFile& file, BookMetadata& out) {
  // ReadHtmlTitle does not ask for the document's path, so it is left empty.
  HtmlDocument document(file, "");
  out.title = MetadataText(ReadHtmlTitle(document));
  return true;
}

std::vector<std::uint8_t> NoCover(BufferedFile&, const BookMetadata&, std::uint32_t) { return {}; }

}  // namespace

const MetadataReader& HtmlMetadataReader() {
  static const MetadataReader reader{&ReadTitle, &NoCover};
  return reader;
}

}  // namespace tovin
