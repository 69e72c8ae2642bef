#pragma once

#include <expat.h>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "formats/fictionbook/BookStylesheet.h"
#include "formats/markup/ElementStyle.h"
#include "formats/markup/MarkupTables.h"
#include "formats/markup/ParagraphAssembler.h"
#include "formats/markup/XmlTextDecoder.h"
#include "formats/markup/XmlTextRuns.h"

namespace tovin {

class HeadingSink;
class BufferedFile;
class FileSource;
class MappedFile;
class LoadProgress;

// Streams a FictionBook file once through the XML parser and fills the reader's tables: the
// element style table decides what each element is, and long text is kept only as byte ranges.
class FictionBookBuilder {
 public:
  FictionBookBuilder(MarkupTables& tables, BufferedFile& file, LoadProgress* progress,
                     HeadingSink* headings);
  ~FictionBookBuilder();
  FictionBookBuilder(const FictionBookBuilder&) = delete;
  FictionBookBuilder& operator=(const FictionBookBuilder&) = delete;

  // Parses the whole file with the code page index forced (-1: as the file declares), handing
  // the parser the whole of a plain file at once when wholeFile is set, otherwise pieces of
  // about pieceBytes (whole blocks, at least one). Shows the parser's messages and "Not a
  // FictionBook2 document"; false on failure.
  bool Parse(int encoding, int pieceBytes, bool wholeFile);

  // How byte ranges of the file decode, once parsed.
  const XmlTextDecoder& Decoder() const { return decoder_; }
  // The code page taught to the parser, -1 when it read the encoding itself.
  int Encoding() const { return encoding_; }

 private:
  struct Attribute {
    std::string_view name;
    std::string_view value;
  };

  static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes);
  static void XMLCALL OnEnd(void* self, const XML_Char* name);
  static void XMLCALL OnText(void* self, const XML_Char* text, int length);
  static void XMLCALL OnCdataStart(void* self);
  static void XMLCALL OnCdataEnd(void* self);
  static void XMLCALL OnXmlDecl(void* self, const XML_Char* version, const XML_Char* encoding,
                                int standalone);
  static int XMLCALL OnUnknownEncoding(void* self, const XML_Char* name, XML_Encoding* info);

  template <typename Body>
  void Guard(Body body);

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
  bool ParseBuffer(const std::uint8_t* bytes, int count, bool last, bool first);
  // The parse has come past another element: tells the progress, gives pages back.
  void Advanced();
  void ChooseDecoder();
  const ElementStyle& StyleOf(std::string_view name);
  static const char* Find(const XML_Char** attributes, std::string_view name);

  void StartElement(std::string_view name, const XML_Char** attributes);
  void EndElement(const XML_Char* name);
  void Text(std::string_view text);
  void BinaryText(std::string_view text);
  void StartBody(const XML_Char** attributes);
  void Describe(std::string_view name, const XML_Char** attributes, const ElementStyle& style);
  void Image(const XML_Char** attributes);

  // The formatting state stack.
  void Push();
  void Pop();
  void PushApply(const ElementStyle& style);


  MarkupTables& tables_;
  BufferedFile& file_;
  LoadProgress* progress_;
  HeadingSink* headings_;
  XML_Parser parser_ = nullptr;
  MappedFile* mapped_ = nullptr;  // the file under the parser's buffer, while it is parsed
  XML_Index releaseAt_ = 0;
  XmlTextDecoder decoder_;
  int encoding_ = -1;
  std::u16string forcedName_;
  std::string declaredEncoding_;
  std::vector<std::uint8_t> firstBytes_;
  std::exception_ptr failure_;
  // The styles of the element names met, direct-mapped by a hash of the name's length and last
  // bytes (names share their namespace part): a start tag costs one compare, and a name that
  // lost its slot is simply looked up again.
  struct StyleSlot {
    std::string name;
    const ElementStyle* style = nullptr;
  };
  static constexpr int kStyleSlotBits = 8;
  std::vector<StyleSlot> styleSlots_;
  std::vector<const ElementStyle*> open_;  // the styles of the open elements
  BookStylesheet stylesheet_;

  FormattingState format_;
  std::vector<FormattingState> saved_;
  ParagraphAssembler paragraphs_;
  XmlTextRuns runs_;

  int contentDepth_ = 0;
  int sectionDepth_ = 0;
  int stylesheetDepth_ = 0;
  bool inBinary_ = false;
  int titleStart_ = 0;
  std::u16string cover_;
  bool rootSeen_ = false;
  bool notFictionBook_ = false;
  std::uint32_t binaryEnd_ = 0;  // where the binary's contiguous text ends, 0 when broken
  std::u16string scratch_;
};

}  // namespace tovin
