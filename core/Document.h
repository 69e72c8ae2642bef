#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/FilePos.h"
#include "core/LoadProgress.h"
#include "core/Paragraph.h"

namespace tovin {

class BookState;
class BufferedFile;
class TextFile;

// The open book as the view holds it: the byte source, the main TextFile, the book's record
// (format and encoding chosen, reading position, contents and bookmarks) and, borrowed from the
// view, the dictionary shown as the secondary text (body -1). All paragraph requests of layout
// and search go through it.
class Document {
 public:
  // Opens a path: a file, or a member of a ZIP archive named by the archive's path, "/" and the
  // member's path inside it. Loads the book's record, chooses the format ("Auto") and parses the
  // book, showing the sink that progress makes (if any) while parsing. Gives nothing when no
  // file opens or no TextFile can be made; lower layers have reported their errors, the caller
  // adds its own ("Can't open file '%s'").
  static std::unique_ptr<Document> Open(std::u16string_view path,
                                        LoadProgressFactory progress = {});
  ~Document();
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
  void SetSecondary(TextFile* secondary) { secondary_ = secondary; }
  TextFile* Secondary() const { return secondary_; }
  // An anchor of the secondary text; the position's body becomes -1.
  bool FindInSecondary(std::u16string_view name, FilePos& out);

  // Parses again with the given format and encoding (-1 = "Auto" for either), offering headings
  // to state when given. On success the new TextFile replaces the old one and both choices are
  // kept here and in the book's record. On failure nothing changes. A concrete format equal to
  // the current one with the encoding already chosen only records the format choice.
  bool Reparse(int format, int encoding, BookState* state);
  // Parses again with the choices kept (the current format when the choice is "Auto"), adding
  // no headings. Used after the element styles change.
  bool Reload();
  // Stores the reading position in the book's record and writes the record when it changed.
  void SetLastPosition(const FilePos& pos);

  int Format() const { return format_; }
  int Encoding() const { return encoding_; }
  // The path as given to Open.
  const std::u16string& FileName() const { return fileName_; }
  BookState& State() { return *state_; }
  BufferedFile& Source() { return *source_; }

 private:
  Document(std::u16string fileName, std::unique_ptr<BufferedFile> source,
           std::unique_ptr<BookState> state, LoadProgressFactory progress);

  // Members are released in reverse order: the record, the name, the main text, the source.
  std::unique_ptr<BufferedFile> source_;
  std::unique_ptr<TextFile> main_;
  TextFile* secondary_ = nullptr;
  int encoding_ = -1;
  int format_ = -1;
  LoadProgressFactory progress_;
  std::u16string fileName_;
  std::unique_ptr<BookState> state_;
};

}  // namespace tovin
