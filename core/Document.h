#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/FilePos.h"
#include "core/LoadProgress.h"
#include "core/Paragraph.h"

namespace tovin {

class BufferedFile;
class HeadingSink;
class ImageDecoder;
class TextFile;
struct TextFileSetup;

// Makes the TextFile of a format over a book's bytes; the readers above core provide it.
using TextFileMaker = std::unique_ptr<TextFile> (*)(TextFileSetup setup);

// Reports "Not enough memory to open '%s'" for the book named fileName.
void ReportNoMemoryToOpen(std::u16string_view fileName);

// The open book as layout and search read it: the byte source, the main TextFile and, borrowed
// from the view, the dictionary shown as the secondary text (body -1). All paragraph requests of
// layout and search go through it. The book's record is kept by whoever opened the book.
//
// Exceptions: Reparse and Reload catch the std::bad_alloc of a reader being made and report it;
// the paragraph requests pass on the std::bad_alloc of the TextFile asked (see TextFile). Any
// other exception is a fault and passes on.
class Document {
 public:
  // A book over the bytes of source, named fileName (the path as given to the opener), parsed by
  // the TextFiles that maker makes, showing the sink that progress makes (if any) while parsing,
  // their pictures decoded by images (none: no pictures are drawn). Nothing is parsed until the
  // first Reparse.
  Document(std::u16string fileName, std::unique_ptr<BufferedFile> source, TextFileMaker maker,
           LoadProgressFactory progress, const ImageDecoder* images = nullptr);
  virtual ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The paragraph for layout: an empty one becomes a single space, and characters
  // U+0250..U+02AF get the symbol-font bit.
  Paragraph GetParagraph(int body, int para);
  // At least 1, like GetParagraph.
  int ParagraphLength(int body, int para);
  // The secondary text for body -1 when there is one, else the main one.
  TextFile& TextFileFor(int body);
  TextFile& Main() { return *main_; }
  // The dictionary the view shows as body -1, or none; borrowed.
  void SetSecondary(TextFile* secondary) {
    secondary_ = secondary;
    ++generation_;
  }
  TextFile* Secondary() const { return secondary_; }
  // An anchor of the secondary text; the position's body becomes -1.
  bool FindInSecondary(std::u16string_view name, FilePos& out);

  // Parses again with the given format and encoding (-1 = "Auto" for either), offering headings
  // to the sink when given. On success the new TextFile replaces the old one and both choices are
  // kept (see ChoicesKept). On failure nothing changes; a book that cannot be read in the memory
  // left is reported as "Not enough memory to open '%s'". A concrete format equal to the current
  // one with the encoding already chosen only keeps the format choice here: nothing is parsed and
  // the book's record is not told.
  bool Reparse(int format, int encoding, HeadingSink* headings);
  // Parses again with the choices kept (the current format when the choice is "Auto"), adding
  // no headings. Used after the element styles change.
  bool Reload();
  int Format() const { return format_; }
  int Encoding() const { return encoding_; }
  // The path as given to the opener.
  const std::u16string& FileName() const { return fileName_; }
  BufferedFile& Source() { return *source_; }
  // While a Reparse or Reload runs: the loading window lets the screen repaint meanwhile, and
  // the source is then the parser's alone.
  bool Parsing() const { return parsing_; }
  // Changes whenever the paragraphs may have changed (a new parse, another secondary text), so
  // that whoever keeps a paragraph knows when to ask again.
  unsigned Generation() const { return generation_; }

 protected:
  // Told the choices a successful Reparse keeps, so that the book's record can note them.
  virtual void ChoicesKept(int /*format*/, int /*encoding*/) {}

 private:
  std::unique_ptr<TextFile> Parse(int format, int encoding, HeadingSink* headings);
  // A new TextFile, or nothing when the reader fails; a book too big for the memory left is
  // reported as such.
  std::unique_ptr<TextFile> Make(const TextFileSetup& setup);

  // Members are released in reverse order: the name, the main text, the source.
  std::unique_ptr<BufferedFile> source_;
  std::unique_ptr<TextFile> main_;
  TextFile* secondary_ = nullptr;
  unsigned generation_ = 0;
  TextFileMaker maker_;
  int encoding_ = -1;
  int format_ = -1;
  LoadProgressFactory progress_;
  const ImageDecoder* images_;
  std::u16string fileName_;
  bool parsing_ = false;
};

}  // namespace tovin
