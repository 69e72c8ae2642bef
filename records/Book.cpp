#include "records/Book.h"

#include <new>

#include "core/BookSource.h"
#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/FormatChoice.h"
#include "formats/TextFileFactory.h"
#include "formats/archive/ArchiveMember.h"
#include "formats/palm/PackedBook.h"
#include "records/BookState.h"

namespace tovin {

namespace {

// A remembered choice the reader can use again: pictures are detected afresh, and an encoding
// beyond this machine's code page list means "Auto".
int UsableFormat(int format) {
  return format >= kFormatAuto && format < kFormatsKept ? format : kFormatAuto;
}
int UsableEncoding(int encoding) {
  return encoding >= 0 && encoding < CodePageCount() ? encoding : kAutoEncoding;
}

}  // namespace

Book::Book(std::u16string_view path, std::unique_ptr<BufferedFile> source,
           std::unique_ptr<BookState> state, LoadProgressFactory progress,
           const ImageDecoder* images)
    : Document(std::u16string(path), std::move(source), &MakeTextFile, std::move(progress), images),
      state_(std::move(state)) {}

Book::~Book() = default;

std::unique_ptr<Book> Book::Open(std::u16string_view path, LoadProgressFactory progress,
                                 const ImageDecoder* images) {
  try {
    std::unique_ptr<FileSource> file = OpenBookSource(path, &OpenArchiveMember, &OpenPackedBook);
    if (!file) return nullptr;
    // The record keeps the full path, so that the book reopens from any working folder.
    auto state = std::make_unique<BookState>(BookState::Load(FullPath(path)));
    // The remembered choices (a book without a record has the "DefEncoding" setting).
    const int format = UsableFormat(state->Format());
    const int encoding = UsableEncoding(state->Encoding());
    std::unique_ptr<Book> book(new Book(path, std::make_unique<BufferedFile>(std::move(file)),
                                        std::move(state), std::move(progress), images));
    if (!book->Reparse(format, encoding, book->state_.get())) {
      // A book that does not open is not a book read: it must not become the last one.
      book->state_->DiscardChanges();
      return nullptr;
    }
    // The reader has offered all its headings.
    book->state_->Normalize();
    return book;
  } catch (const std::bad_alloc&) {
    // The half-made book is gone already; any other exception is a fault and goes on.
    ReportNoMemoryToOpen(path);
    return nullptr;
  }
}

void Book::SetLastPosition(const FilePos& pos) { state_->Save(pos); }

void Book::ChoicesKept(int format, int encoding) {
  state_->SetFormat(format);
  state_->SetEncoding(encoding);
}

}  // namespace tovin
