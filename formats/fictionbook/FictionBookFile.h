#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "formats/fictionbook/PictureStream.h"
#include "formats/markup/StyledTextFile.h"

namespace tovin {

// The TextFile of FictionBook 2 books (format 4): bodies of styled paragraphs with links and
// pictures, and last the book's description as the body "#Description". Long runs of text are
// kept as byte ranges of the file and decoded again when their paragraph is asked for; pictures
// stay base64 text in the file until they are drawn.
class FictionBookFile : public StyledTextFile {
 public:
  explicit FictionBookFile(const TextFileSetup& setup);
  ~FictionBookFile() override;

  // What the parser is handed at a time of a source it cannot map: large pieces cost it least,
  // and a megabyte is a small part of the memory a large book's tables take.
  static constexpr int kParsePieceBytes = 1 << 20;
  // A plain file is mapped and handed over whole; other sources go in pieces of kParsePieceBytes.
  static constexpr int kWholeFile = -1;

  // Reads the whole file, with the code page index forced (-1: as the file declares), in pieces
  // of about pieceBytes (whole blocks of the file, at least one) or as kWholeFile says. Shows
  // the parser's messages or "Not a FictionBook2 document" and answers false on failure; the
  // parser running out of memory is such a message. Throws std::bad_alloc when the book's tables
  // outgrow the memory left, and nothing else.
  bool Parse(int encoding, int pieceBytes = kWholeFile);

  // The decoded bytes of an embedded picture and its content type; nothing for an unknown id.
  std::unique_ptr<PictureStream> OpenPicture(std::u16string_view id, std::u16string* contentType);

 protected:
  DecodedImage DecodePicture(std::u16string_view name, const ImageDecoder& decoder,
                             DrawingSurface& surface, int width, int height, int turn) override;
};

}  // namespace tovin
