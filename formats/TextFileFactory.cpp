/*
 * Picks the reader for a book and returns it loaded. An automatic format is first settled from the
 * content, then a switch builds the matching TextFile. Plain text and pictures are complete once
 * constructed, while the book formats also need a successful Parse before they are handed out.
 */
#include "formats/TextFileFactory.h"

#include "core/BufferedFile.h"
#include "core/FormatChoice.h"
#include "core/PictureFile.h"
#include "formats/epub/EpubFile.h"
#include "formats/fictionbook/FictionBookFile.h"
#include "formats/html/HtmlFile.h"
#include "formats/mobi/MobiFile.h"
#include "formats/plaintext/PlainTextFile.h"

namespace tovin {

// The EPUB and MOBI checks run first, so ChooseFormat is asked only about files that neither
// claims.
int ChooseBookFormat(BufferedFile& file) {
  if (EpubFile::IsEpub(file)) return kFormatEpub;
  return MobiFile::IsMobi(file) ? kFormatMobi : ChooseFormat(file);
}

std::unique_ptr<TextFile> MakeTextFile(TextFileSetup setup) {
  if (setup.format == kFormatAuto) setup.format = ChooseBookFormat(*setup.file);
  switch (setup.format) {
    case kFormatLinePerParagraph:
    case kFormatIndentedFirstLine:
    case kFormatMacLinePerParagraph:
    case kFormatMacIndentedFirstLine:
      // PlainTextFile samples the encoding and starts its index at the file's current position, so
      // the position must be the beginning here.
      setup.file->Seek(0);
      return std::make_unique<PlainTextFile>(setup);
    case kFormatFictionBook: {
      auto book = std::make_unique<FictionBookFile>(setup);
      book->SetFormat(kFormatFictionBook);
      if (!book->Parse(setup.encoding)) return nullptr;
      return book;
    }
    case kFormatEpub: {
      auto book = std::make_unique<EpubFile>(setup);
      book->SetFormat(kFormatEpub);
      if (!book->Parse()) return nullptr;
      return book;
    }
    case kFormatHtml: {
      auto book = std::make_unique<HtmlFile>(setup);
      book->SetFormat(kFormatHtml);
      if (!book->Parse()) return nullptr;
      return book;
    }
    case kFormatMobi: {
      auto book = std::make_unique<MobiFile>(setup);
      book->SetFormat(kFormatMobi);
      if (!book->Parse()) return nullptr;
      return book;
    }
    case kFormatPng:
    case kFormatJpeg:
      return std::make_unique<PictureFile>(setup);
  }
  return nullptr;
}

}  // namespace tovin
