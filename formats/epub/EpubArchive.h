#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/archive/ZipArchive.h"
#include "formats/epub/ResourceReader.h"

namespace tovin {

class BufferedFile;

// The archive of an EPUB book, its members named by their full paths inside it ("OEBPS/a.xhtml").
// Nothing is ever read from outside the archive.
class EpubArchive final : public ResourceReader {
 public:
  // The archive of the book: a book file of its own is opened again by its path, so that each
  // reader of it reads straight from its own descriptor; a book that is a member of another
  // archive (or any other source) is read through book, which outlives the archive.
  explicit EpubArchive(BufferedFile& book);
  // The archive file at the path.
  explicit EpubArchive(const std::u16string& path);
  bool Scan() { return scanned_ = zip_->ScanArchive(); }
  // Selects the member; false when there is none of that path.
  bool Select(std::string_view path);
  // The whole member, when it is there and holds at most limit bytes.
  bool Read(std::string_view path, std::uint32_t limit, std::vector<std::uint8_t>& bytes) override;
  bool Has(std::string_view path) { return Select(path); }
  ZipArchive& Zip() { return *zip_; }

 private:
  void Open(const std::u16string& path, int blockSize);

  std::unique_ptr<ZipArchive> zip_;
  bool scanned_ = false;
};

// The member path that href names from the member at base: percent escapes decoded, "." and ".."
// resolved, the fragment cut off into fragment. Empty for a path that leaves the archive, is
// absolute outside it or names another scheme (an external link).
std::string ResolveHref(std::string_view base, std::string_view href, std::string* fragment);

}  // namespace tovin
