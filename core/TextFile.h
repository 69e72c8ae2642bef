#pragma once

#include <string>
#include <string_view>

#include "core/Arena.h"
#include "core/FilePos.h"
#include "core/Paragraph.h"

namespace tovin {

class HeadingSink;
class BufferedFile;
class ImageDecoder;
class Bitmap;
class DrawingSurface;
class LoadProgress;

// A picture made ready for the screen by TextFile::GetImage. The bitmap belongs to the TextFile
// that cached it and stays valid until its next GetImage or ReleaseImages call.
struct ImageResult {
  const Bitmap* bitmap = nullptr;
  int width = 0;
  int height = 0;
};

// What every TextFile is made with. The file is owned by the Document; the progress sink and the
// heading sink may be absent.
struct TextFileSetup {
  BufferedFile* file = nullptr;
  int format = -1;
  int encoding = -1;  // index into the code page list, -1 = not chosen yet
  LoadProgress* progress = nullptr;
  HeadingSink* headings = nullptr;       // the reader offers its headings here
  const ImageDecoder* images = nullptr;  // decodes the book's pictures; none draws no pictures
  // Threads that may parse a book of many documents besides the caller's: 0 as many as the
  // processors when its documents are large enough to be worth it, 1 none (the caller parses
  // alone), more that many whatever the documents.
  int parseWorkers = 0;
};

// The name of the body that shows a book's description (title, authors, contents).
inline constexpr std::u16string_view kDescriptionBody = u"#Description";

// A parsed book: bodies of numbered paragraphs, each character with its attribute word, and the
// characters of each body numbered consecutively from 0 (character positions). Readers never fail
// on out-of-range requests: they answer the empty paragraph, a length of 0 or position 0. Every
// TextFile owns the arena that holds its indexes; it goes with the TextFile in one step.
//
// Exceptions: making a reader and every request throw only std::bad_alloc, when the indexes or a
// paragraph outgrow the memory left. No book, however damaged, makes a reader throw: what keeps
// it from opening is reported while it is parsed, and bytes that cannot be read again later leave
// their paragraph short or blank where they stood. A picture the decoder cannot decode, also for
// want of memory, is not drawn.
class TextFile {
 public:
  // Begins the progress sink, when there is one, with the size of the file.
  explicit TextFile(const TextFileSetup& setup);
  virtual ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  virtual Paragraph GetParagraph(int body, int para) = 0;
  virtual int ParagraphCount(int body) = 0;
  // Characters of the paragraph; 0 when out of range.
  virtual int ParagraphLength(int body, int para) = 0;
  // Character position of the paragraph's first character; para is clamped to the paragraph
  // count, so the count gives the body's end.
  virtual int ParagraphStart(int body, int para) = 0;
  // The body's character count.
  virtual int EndPosition(int body) = 0;
  // The paragraph holding a character position; the end position gives the paragraph count, a
  // negative position or one beyond the end gives 0.
  virtual int ParagraphAt(int body, int position) = 0;
  // Makes the named picture ready to draw on the surface within the limits (device pixels) and
  // the rotation (tenths of a degree). None by default.
  virtual bool GetImage(std::u16string_view name, DrawingSurface& surface, int maxWidth,
                        int maxHeight, int rotation, ImageResult& out);
  // Drops cached pictures.
  virtual void ReleaseImages();
  // The whole book is one picture.
  virtual bool IsPicture();
  virtual int BodyCount();
  // The name of a body; the description of a book that has one is the last body, kDescriptionBody.
  virtual std::u16string BodyName(int body);
  // The place of an anchor (named without its number sign).
  virtual bool FindAnchor(std::u16string_view name, FilePos& out);
  // The language the book's metadata names ("en", "ru-RU"); empty by default.
  virtual std::u16string Language();
  // How the format itself compresses the book's text (a MOBI book's records), for the file
  // information; empty by default: the file's source tells.
  virtual std::u16string Compression();
  // The first paragraph from para on whose text may hold word, a run of characters above
  // U+0020 that are neither soft hyphens nor surrogates nor U+FFFD, lower-cased unless
  // matchCase: a search needs to look at no paragraph before it. The paragraph count when
  // none may; para itself by default.
  virtual int NextCandidate(int body, int para, std::u16string_view word, bool matchCase);
  // A table of the body, by the number its cells' paragraphs give; none by default.
  virtual bool GetTable(int body, int table, TableShape& out);
  // A row of that table; row = the table's row count gives the paragraph after the table.
  virtual bool GetTableRow(int body, int table, int row, TableRow& out);

  int Format() const { return format_; }
  void SetFormat(int format) { format_ = format; }
  // The code page index the text was decoded with; -1 when none was chosen.
  int Encoding() const { return encoding_; }

 protected:
  BufferedFile& File() { return *file_; }
  LoadProgress* Progress() { return progress_; }
  HeadingSink* Headings() { return headings_; }
  const ImageDecoder* Images() const { return images_; }
  Arena& Heap() { return heap_; }
  const Arena& Heap() const { return heap_; }
  void SetEncoding(int encoding) { encoding_ = encoding; }

 private:
  BufferedFile* file_;
  int format_;
  int encoding_;
  LoadProgress* progress_;
  HeadingSink* headings_;
  const ImageDecoder* images_;
  Arena heap_;
};

}  // namespace tovin
