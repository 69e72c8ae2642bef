#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/BufferedFile.h"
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

  // Whether the book file is a ZIP archive holding an EPUB book.
  static bool IsEpub(BufferedFile& file);

  // Reads the package and every spine member. Shows what keeps the book from opening and
  // answers false. Throws std::bad_alloc when the book's tables outgrow the memory left, and
  // nothing else.
  bool Parse();
  std::u16string Language() override { return language_; }

 protected:
  BufferedFile& TextBytes() override { return *spineFile_; }
  DecodedImage DecodePicture(std::u16string_view name, const ImageDecoder& decoder,
                             DrawingSurface& surface, int width, int height, int turn) override;

 private:
  std::unique_ptr<BufferedFile> spineFile_;
  std::unique_ptr<EpubArchive> pictureArchive_;
  std::unordered_map<std::string, std::string> mediaTypes_;
  std::u16string language_;
  const int parseWorkers_;
  const bool workersAsked_;
};

}  // namespace tovin
