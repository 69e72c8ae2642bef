#include <cstdint>
#include <memory>
#include <vector>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "formats/fictionbook/FictionBookFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Exercise(tovin::FictionBookFile& book) {
  for (int body = 0; body < book.BodyCount(); ++body) {
    book.BodyName(body);
    int count = book.ParagraphCount(body);
    for (int p = 0; p <= count; ++p) {
      tovin::Paragraph paragraph = book.GetParagraph(body, p);
      book.ParagraphAt(body, book.ParagraphStart(body, p));
      for (const tovin::ParagraphItem& item : paragraph.Items()) {
        tovin::FilePos pos;
        if (!item.target.empty() && item.target[0] == u'#')
          book.FindAnchor(item.target.substr(1), pos);
        if (auto bytes = book.OpenPicture(item.target, nullptr)) {
          std::uint8_t buffer[4096];
          while (bytes->Read(buffer, sizeof buffer) > 0) {
          }
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tovin::fuzz::PrepareFuzzing();
  return 0;
}

// The first byte picks the block size and how many blocks the parser is handed at a time (one,
// two or four: its buffers stay small, so that their boundaries fall all over the book), the
// second a forced code page; the rest is the book.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  int blockSize = 16 << (data[0] % 10);
  int pieceBytes = blockSize << (data[0] / 10 % 3);
  int encoding = data[1] % 4 == 0 ? data[1] / 4 % tovin::CodePageCount() : -1;
  auto file = std::make_unique<tovin::BufferedFile>(
      std::make_unique<tovin::fuzz::MemorySource>(data + 2, size - 2, blockSize));
  tovin::FictionBookFile book(tovin::TextFileSetup{file.get(), 4, encoding, nullptr, nullptr});
  if (book.Parse(encoding, pieceBytes)) Exercise(book);
  return 0;
}
