#pragma once

#include <expat.h>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "formats/markup/MarkupHandler.h"
#include "formats/markup/XmlTextDecoder.h"

namespace tovin {

// One XML document read through expat with namespace processing, its events handed to a
// MarkupHandler. What every XML reader shares: the document's encoding (expat's own, or any
// single-byte code page of the code-page table, by the name the document declares or the one the
// caller forces), how byte ranges of the document decode again, CDATA sections, and for XHTML the
// HTML character references without fetching any DTD.
//
// Failure contract: creating the parser may fail only for want of memory (Valid() says so).
// Parse answers Failed on a parse error, which Error() words and the parser keeps; Stopped when a
// handler called Stop(). A handler's exception stops the parse and is rethrown by Parse, after
// which the parser is unusable. Nothing is ever loaded from outside the document.
class XmlParser {
 public:
  enum class Result { Parsed, Stopped, Failed };

  struct Options {
    // The memory the parser's buffers come from (nullptr: the C library's).
    const XML_Memory_Handling_Suite* memory = nullptr;
    // The code page index the document is read in whatever it declares; -1 as it declares.
    int forcedEncoding = -1;
    // XHTML: the HTML named character references are known, and a reference to an entity that
    // nothing declares is kept as its text.
    bool htmlEntities = false;
  };

  XmlParser(MarkupHandler& handler, const Options& options);
  ~XmlParser();

  // The memory every parser made from now on takes instead of the one its options name, so that a
  // test can fail the allocations it chooses; nullptr gives each its own again.
  static void OverrideMemory(const XML_Memory_Handling_Suite* memory);
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  bool Valid() const { return parser_ != nullptr; }
  XML_Parser Native() const { return parser_; }

  // The parser's own buffer of at least bytes, to put the next input in; nullptr without memory.
  void* Buffer(int bytes);
  // Parses the count bytes just put in the buffer; last for the end of the document.
  Result Parse(int count, bool last);
  // From a handler: no further events; Parse answers Stopped.
  void Stop();

  // The parse error as the readers show it, with its line and column.
  std::u16string Error() const;
  // Whether the parse failed on the markup itself, which a tolerant reading mends, rather than on
  // a limit the document ran into (entities that multiply or recurse, memory).
  bool FailedOnMarkup() const;
  // Whether the parser could not be made, or the parse failed for want of memory.
  bool OutOfMemory() const;
  // Where the parse is in the document's bytes; -1 when unknown.
  XML_Index ByteIndex() const { return XML_GetCurrentByteIndex(parser_); }
  // The code page index a single-byte document is read in, -1 when expat reads it itself.
  int CodePage() const { return codePage_; }
  // The code page index of the encoding the document is in, however it is read: forced,
  // declared, or UTF-8 when it declares none; -1 when the code-page table does not list it.
  int DocumentCodePage() const;
  // How byte ranges of the document decode into the text the handler was given.
  const XmlTextDecoder& Decoder() const { return decoder_; }

 private:
  static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes);
  static void XMLCALL OnEnd(void* self, const XML_Char* name);
  static void XMLCALL OnText(void* self, const XML_Char* text, int length);
  static void XMLCALL OnCdataStart(void* self);
  static void XMLCALL OnCdataEnd(void* self);
  static void XMLCALL OnXmlDecl(void* self, const XML_Char* version, const XML_Char* encoding,
                                int standalone);
  static void XMLCALL OnSkipped(void* self, const XML_Char* name, int parameter);
  static int XMLCALL OnUnknownEncoding(void* self, const XML_Char* name, XML_Encoding* info);
  static int XMLCALL OnExternalEntity(XML_Parser parser, const XML_Char* context,
                                      const XML_Char* base, const XML_Char* systemId,
                                      const XML_Char* publicId);

  template <typename Event>
  void Guard(Event event);
  void ChooseDecoder();

  MarkupHandler& handler_;
  XML_Parser parser_ = nullptr;
  std::exception_ptr failure_;
  bool stopped_ = false;
  bool entitiesGiven_ = false;
  bool entitiesWithoutMemory_ = false;  // the HTML references could not be read for want of it
  bool started_ = false;
  std::u16string forcedName_;
  std::string declaredEncoding_;
  const std::uint8_t* firstBuffer_ = nullptr;
  std::vector<std::uint8_t> firstBytes_;
  int codePage_ = -1;
  XmlTextDecoder decoder_;
};

}  // namespace tovin
