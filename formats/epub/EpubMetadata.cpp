/*
 * Gives the metadata and cover of an EPUB book without building its text. EpubMetadataReader hands
 * out two functions: ReadPackage fills a BookMetadata and stores the cover as a member path, and
 * ReadCover later scans the archive again and reads that path. Each opens an EpubArchive of its
 * own, so the BookMetadata is what links them.
 */
#include "formats/epub/EpubMetadata.h"

#include "formats/epub/EpubArchive.h"
#include "formats/epub/EpubPackage.h"
#include "formats/markup/SmallXml.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

// A first page larger than this is not searched for a picture.
constexpr std::uint32_t kMaxFirstPage = 4u << 20;

// The member path of the first img or svg image of the document, or empty.
std::string FirstPicture(EpubArchive& archive, const std::string& page) {
  std::vector<std::uint8_t> bytes;
  if (!archive.Read(page, kMaxFirstPage, bytes)) return {};
  std::string found;
  SmallXmlHandlers handlers;
  handlers.start = [&](std::string_view name, const char** attributes) {
    // Parsing goes on to the end of the page, so once a picture is found later elements are passed
    // over.
    if (!found.empty()) return;
    const std::string_view local = LocalPart(name);
    if (local != "img" && local != "image") return;
    for (int k = 0; attributes[k]; k += 2) {
      const std::string_view attribute = LocalPart(attributes[k]);
      if ((local == "img" && attribute == "src") || (local == "image" && attribute == "href"))
        found = ResolveHref(page, attributes[k + 1], nullptr);
    }
  };
  ParseSmallXml(bytes, handlers);
  return found;
}

bool ReadPackage(BufferedFile& file, BookMetadata& out) {
  EpubArchive archive(file);
  if (!archive.Scan() || !IsEpubArchive(archive)) return false;
  EpubPackage package;
  // out is written only past these checks, so a refused file leaves it as it was.
  if (ReadEpubMetadata(archive, package) != EpubProblem::None) return false;
  out.title = MetadataText(package.title);
  for (const std::u16string& author : package.authors)
    if (out.authors.size() < kMaxAuthors) out.authors.push_back(MetadataText(author));
  out.language = MetadataText(package.language);
  out.series = MetadataText(package.series);
  out.seriesNumber = MetadataText(package.seriesNumber);
  std::string cover = package.cover;
  // front() has an element here: ReadEpubMetadata answers NoPackage for an empty spine.
  if (cover.empty()) cover = FirstPicture(archive, package.spine.front());
  out.cover = FromUtf8(cover);
  return true;
}

std::vector<std::uint8_t> ReadCover(BufferedFile& file, const BookMetadata& metadata,
                                    std::uint32_t limit) {
  std::vector<std::uint8_t> bytes;
  if (metadata.cover.empty()) return bytes;
  EpubArchive archive(file);
  // A failure gives the same empty answer as a book without a cover.
  if (!archive.Scan() || !archive.Read(ToUtf8(metadata.cover), limit, bytes)) bytes.clear();
  return bytes;
}

}  // namespace

const MetadataReader& EpubMetadataReader() {
  static const MetadataReader reader{&ReadPackage, &ReadCover};
  return reader;
}

}  // namespace tovin
