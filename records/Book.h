#pragma once

#include <memory>
#include <string_view>

#include "core/Document.h"
#include "core/FilePos.h"
#include "core/LoadProgress.h"

namespace tovin {

class BookState;

// A Document with its record: the format and encoding chosen, the reading position, contents and
// bookmarks. The record follows the choices every successful parse keeps.
class Book final : public Document {
 public:
  // Opens a path: a file, or a member of a ZIP archive named by the archive's path, "/" and the
  // member's path inside it. Loads the book's record, parses the book with the format and encoding
  // the record remembers ("Auto" for a book without one) and collects its headings into the
  // record; its pictures are decoded by images (none: no pictures are drawn). Gives nothing when
  // no file opens, its Palm DOC or TCR reader refuses it or no TextFile can be made; lower layers
  // have reported their errors, the caller adds its own ("Can't open file '%s'"). Running out of
  // memory is reported as "Not enough memory to open '%s'" and gives nothing; other exceptions
  // pass on. The record of a book that does not open is left as it is stored.
  static std::unique_ptr<Book> Open(std::u16string_view path, LoadProgressFactory progress = {},
                                    const ImageDecoder* images = nullptr);
  ~Book() override;

  BookState& State() { return *state_; }
  // Stores the reading position in the record and writes the record when it changed.
  void SetLastPosition(const FilePos& pos);

 private:
  Book(std::u16string_view path, std::unique_ptr<BufferedFile> source,
       std::unique_ptr<BookState> state, LoadProgressFactory progress, const ImageDecoder* images);
  void ChoicesKept(int format, int encoding) override;

  // Released first, so the record is written while the text it describes is still there.
  std::unique_ptr<BookState> state_;
};

}  // namespace tovin
