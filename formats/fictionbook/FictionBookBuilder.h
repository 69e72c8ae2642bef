#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/fictionbook/BookStylesheet.h"
#include "formats/markup/ElementStack.h"
#include "formats/markup/ElementStyle.h"
#include "formats/markup/MarkupHandler.h"
#include "formats/markup/MarkupTables.h"
#include "formats/markup/ParagraphAssembler.h"
#include "formats/markup/TableAssembler.h"
#include "formats/markup/XmlParser.h"
#include "formats/markup/XmlTextRuns.h"

namespace tovin {

class HeadingSink;
class BufferedFile;
class FileSource;
class MappedFile;
class LoadProgress;

// Streams a FictionBook file once through the XML parser and fills the reader's tables: the
// element style table decides what each element is, and long text is kept only as byte ranges.
//
// Failure contract: Parse reports a parse error, a file that is not a FictionBook and a parser
// without memory, and answers false; the tables then hold what was read before the fault. An
// allocation failure of the tables (std::bad_alloc) propagates to the caller.
class FictionBookBuilder final : public MarkupHandler {
 public:
  FictionBookBuilder(MarkupTables& tables, BufferedFile& file, LoadProgress* progress,
                     HeadingSink* headings);
  ~FictionBookBuilder() override;
  FictionBookBuilder(const FictionBookBuilder&) = delete;
  FictionBookBuilder& operator=(const FictionBookBuilder&) = delete;

  // Parses the whole file with the code page index forced (-1: as the file declares), handing
  // the parser the whole of a plain file at once when wholeFile is set, otherwise pieces of
  // about pieceBytes (whole blocks, at least one). Shows the parser's messages and "Not a
  // FictionBook2 document"; false on failure.
  bool Parse(int encoding, int pieceBytes, bool wholeFile);

  // How byte ranges of the file decode, once parsed.
  const XmlTextDecoder& Decoder() const { return parser_->Decoder(); }
  // The code page index of the encoding the book is in, -1 when the code-page table lacks it.
  int Encoding() const { return parser_->DocumentCodePage(); }

  void StartElement(std::string_view name, const char** attributes) override;
  void EndElement(const char* name) override;
  void Text(std::string_view text) override;
  void CdataSection(bool inside) override { runs_.SetRaw(inside); }

 private:
  // What an open element keeps beyond its style and outer state.
  struct Opened {
    TablePart tablePart = TablePart::None;
  };

  // Files of up to half a gigabyte go to the parser whole (the parser's buffer, a power of two
  // above the size, stays within its int sizes); the pages behind the parse are given back a
  // megabyte at a time.
  static constexpr std::uint32_t kMaxWholeBytes = 1u << 29;
  static constexpr XML_Index kReleaseBytes = 1 << 20;
  static constexpr XML_Index kKeepBehindBytes = 64 * 1024;

  bool ParseBuffers(int pieceBytes, bool wholeFile);
  bool ParseWhole(FileSource& source, std::uint32_t size);
  bool ParsePieces(FileSource& source, int pieceBytes);
  // Hands the parser the count bytes just put into its buffer; false after a parse error,
  // which it reports.
  bool ParseBuffer(int count, bool last);
  // The parse has come past another element: tells the progress, gives pages back.
  void Advanced();
  const ElementStyle& StyleOf(std::string_view name);
  // The style of an element where it stands: a poem's date is its author line.
  const ElementStyle& StyleInPlace(std::string_view name);

  void StartBody(const char** attributes);
  void Describe(std::string_view name, const char** attributes, const ElementStyle& style);
  void Image(const char** attributes);
  void BinaryText(std::string_view text);
  void CodeText(std::string_view text);

  MarkupTables& tables_;
  BufferedFile& file_;
  LoadProgress* progress_;
  HeadingSink* headings_;
  std::unique_ptr<XmlParser> parser_;
  MappedFile* mapped_ = nullptr;  // the file under the parser's buffer, while it is parsed
  XML_Index releaseAt_ = 0;
  // The styles of the element names met, direct-mapped by a hash of the name's length and last
  // bytes (names share their namespace part): a start tag costs one compare, and a name that
  // lost its slot is simply looked up again.
  struct StyleSlot {
    std::string name;
    const ElementStyle* style = nullptr;
  };
  static constexpr int kStyleSlotBits = 8;
  std::vector<StyleSlot> styleSlots_;
  const ElementStyle* poemStyle_ = nullptr;
  const ElementStyle* textAuthorStyle_ = nullptr;
  BookStylesheet stylesheet_;

  FormattingState format_;
  ElementStack<Opened> open_;
  ParagraphAssembler paragraphs_;
  TableAssembler grids_;
  XmlTextRuns runs_;

  // What the open paragraph holds: code, and prose beside it; a paragraph of code alone keeps
  // its spaces and is laid out as written.
  struct CodeParagraph {
    bool code = false;
    bool prose = false;
    bool afterSpace = true;  // the code so far ends with a space, or there is none
  };
  CodeParagraph code_;
  int codeDepth_ = 0;  // elements of the monospace look open
  int contentDepth_ = 0;
  int sectionDepth_ = 0;
  int stylesheetDepth_ = 0;
  int poemDepth_ = 0;
  bool inBinary_ = false;
  int titleStart_ = 0;
  std::u16string cover_;
  // The book's language, as the description's first lang element names it: while it is open,
  // and whether the book reads from right to left, as its bodies do unless they say otherwise.
  enum class Language { Unread, Reading, Read };
  Language language_ = Language::Unread;
  std::string languageText_;
  bool bookRightToLeft_ = false;
  bool rootSeen_ = false;
  bool notFictionBook_ = false;
  std::uint32_t binaryEnd_ = 0;  // where the binary's contiguous text ends, 0 when broken
  std::u16string scratch_;
};

}  // namespace tovin
