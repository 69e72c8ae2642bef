// Any bytes through the choice of reader and every reader it can make, then every paragraph and
// position read back and checked against what every TextFile promises.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/FormatChoice.h"
#include "core/TextFile.h"
#include "formats/TextFileFactory.h"
#include "fuzz/FuzzSupport.h"

namespace {

// A broken promise is a finding: stop where it was seen.
void Require(bool holds) {
  if (!holds) __builtin_trap();
}

void CheckParagraph(tovin::TextFile& book, int body, int para) {
  const int length = book.ParagraphLength(body, para);
  const int start = book.ParagraphStart(body, para);
  Require(length >= 0);
  Require(book.ParagraphStart(body, para + 1) - start == length);
  // The position of a paragraph's start belongs to it, or, when it is empty, to a later one
  // starting at the same place.
  const int at = book.ParagraphAt(body, start);
  Require(at >= para && book.ParagraphStart(body, at) == start);
  if (length > 0) Require(at == para && book.ParagraphAt(body, start + length - 1) == para);

  tovin::Paragraph paragraph = book.GetParagraph(body, para);
  Require(paragraph.Length() == length);
  Require(paragraph.Attrs().size() == paragraph.Text().size());
  const auto items = paragraph.Items();
  for (const tovin::ParagraphItem& item : items) {
    Require(item.start >= 0 && item.length >= 0 && item.start + item.length <= length);
    tovin::FilePos target;
    if (!item.target.empty() && item.target[0] == u'#' &&
        book.FindAnchor(item.target.substr(1), target)) {
      Require(target.para >= 0 && target.offset >= 0);
    }
  }
  // An inline picture is a character naming one of the paragraph's items.
  const auto text = paragraph.Text();
  const auto attrs = paragraph.Attrs();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (attrs[i] & tovin::kAttrImage) Require(text[i] < items.size());
  }
  if (paragraph.flags & tovin::kParaPicture) Require(!items.empty());
}

void Check(tovin::TextFile& book) {
  // A book without bodies (a FictionBook file with none) still answers for body 0.
  const int bodies = std::max(book.BodyCount(), 1);
  for (int body = 0; body < bodies; ++body) {
    book.BodyName(body);
    const int count = book.ParagraphCount(body);
    Require(count >= 0);
    Require(book.ParagraphStart(body, 0) == 0);
    Require(book.EndPosition(body) == book.ParagraphStart(body, count));
    Require(book.ParagraphAt(body, book.EndPosition(body)) == count);
    Require(book.ParagraphAt(body, -1) == 0 &&
            book.ParagraphAt(body, book.EndPosition(body) + 1) == 0);
    Require(book.GetParagraph(body, count).IsEmpty() && book.ParagraphLength(body, count) == 0);
    Require(book.GetParagraph(body, -1).IsEmpty());
    for (int para = 0; para < count; ++para) CheckParagraph(book, body, para);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tovin::fuzz::PrepareFuzzing();
  return 0;
}

// The first byte picks the block size; the second the format: the choice from the content
// below 0x80, else a format forced on whatever the bytes are; the third a forced code page (or
// the detected one). The rest is the book.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int blockSize = 16 << (data[0] % 10);
  const int format = data[1] < 0x80 ? tovin::kFormatAuto : (data[1] - 0x80) % 16;
  const int encoding = data[2] % 4 == 0 ? data[2] / 4 % tovin::CodePageCount() : -1;
  auto file = std::make_unique<tovin::BufferedFile>(
      std::make_unique<tovin::fuzz::MemorySource>(data + 3, size - 3, blockSize));
  std::unique_ptr<tovin::TextFile> book =
      tovin::fuzz::MakeBook({file.get(), format, encoding, nullptr, nullptr});
  if (book) Check(*book);
  return 0;
}
