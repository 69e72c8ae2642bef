#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/BufferedFile.h"
#include "core/PictureCache.h"
#include "formats/epub/EpubArchive.h"
#include "formats/markup/StyledTextFile.h"

namespace tovin {

class SpineSource;

// The TextFile of EPUB books (format 7): the spine's XHTML members as body 0, their notes as the
// body "notes", and the title, author and contents from the package as "#Description". Long text
// is kept as byte ranges of the spine members and inflated again when shown; pictures are
// members of the archive, named by their paths, decoded when drawn.
class EpubFile : public StyledTextFile {
 public:
  explicit EpubFile(const TextFileSetup& setup);
  ~EpubFile() override;

  static constexpr int kPictureCacheEntries = 4;

  // Whether the book file is a ZIP archive holding an EPUB book.
  static bool IsEpub(BufferedFile& file);

  // Reads the package and every spine member. Shows what keeps the book from opening and
  // answers false. Throws std::bad_alloc when the book's tables outgrow the memory left, and
  // nothing else.
  bool Parse();

  bool GetImage(std::u16string_view name, DrawingSurface& surface, int maxWidth, int maxHeight,
                int rotation, ImageResult& out) override;
  void ReleaseImages() override;

 protected:
  BufferedFile& TextBytes() override { return *spineFile_; }

 private:
  std::unique_ptr<BufferedFile> spineFile_;
  std::unique_ptr<EpubArchive> pictureArchive_;
  std::unordered_map<std::string, std::string> mediaTypes_;
  PictureCache pictures_{kPictureCacheEntries};
};

}  // namespace tovin
