#pragma once

#include <memory>
#include <string_view>

#include "core/BufferedFile.h"
#include "formats/markup/StyledTextFile.h"

namespace tovin {

class MobiBook;

// The TextFile of MOBI books (format 9): Mobipocket books and KF8 (AZW3) books, read through
// libmobi. The documents are body 0 (a Mobipocket book's page breaks start sections, its filepos
// links lead within it), their notes the body "notes", the title, author, language, publisher
// and contents from the book's header and index "#Description"; the contents are the book's NCX
// or else its headings. The decompressed text is held whole, and text runs are byte ranges of
// it; pictures are resource records, the cover shown first.
class MobiFile : public StyledTextFile {
 public:
  explicit MobiFile(const TextFileSetup& setup);
  ~MobiFile() override;

  // Whether the book file is a MOBI database; a Palm DOC book ("TEXtREAd") is not.
  static bool IsMobi(BufferedFile& file);

  // Reads the book. Shows what keeps it from opening (a damaged or encrypted book) and answers
  // false. Throws std::bad_alloc when memory runs out or the decompressed text would pass 256 MB,
  // and nothing else.
  bool Parse();

  // "PalmDOC", "HUFF/CDIC" or "None", as the book's header says.
  std::u16string Compression() override;

 protected:
  BufferedFile& TextBytes() override { return *textFile_; }
  DecodedImage DecodePicture(std::u16string_view name, const ImageDecoder& decoder,
                             DrawingSurface& surface, int width, int height, int turn) override;

 private:
  const int parseWorkers_;
  const bool workersAsked_;
  std::unique_ptr<MobiBook> book_;
  std::unique_ptr<BufferedFile> textFile_;  // reads book_'s documents
};

}  // namespace tovin
