/*
 * Drives Expat and passes its events to a MarkupHandler. The caller fills the memory Buffer
 * returns and gives the byte count to Parse; Expat then calls the static callbacks, which find the
 * object through its user data and run the handler inside Guard. An exception from the handler
 * waits in failure_ until Expat has returned, and Parse throws it again. Meanwhile the forced
 * name, the declaration and the first bytes settle the encoding, and decoder_ follows that choice.
 */
#include "formats/markup/XmlParser.h"

#include <algorithm>
#include <atomic>

#include "core/CodePages.h"
#include "formats/markup/HtmlEntities.h"
#include "platform/Format.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

// Holds the suite's address, not a copy, so the suite must stay valid while parsers may be
// created. Null leaves the choice to each parser's options.
std::atomic<const XML_Memory_Handling_Suite*> memoryOverride{nullptr};

}  // namespace

void XmlParser::OverrideMemory(const XML_Memory_Handling_Suite* memory) {
  memoryOverride.store(memory);
}

XmlParser::XmlParser(MarkupHandler& handler, const Options& options) : handler_(handler) {
  std::string forced;
  if (auto name =
          options.forcedEncoding >= 0 ? CodePageName(options.forcedEncoding) : std::nullopt) {
    forcedName_ = *name;
    forced = ToUtf8(*name);
  }
  const XML_Memory_Handling_Suite* memory = memoryOverride.load();
  // The separator turns on namespace processing, so a name in a namespace arrives as "uri|local".
  // A forced name outranks the document's own declaration.
  parser_ = XML_ParserCreate_MM(forced.empty() ? nullptr : forced.c_str(),
                                memory ? memory : options.memory, "|");
  // The object then stands with a null parser_, which OutOfMemory reports.
  if (!parser_) return;
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser_, OnText);
  XML_SetCdataSectionHandler(parser_, OnCdataStart, OnCdataEnd);
  XML_SetXmlDeclHandler(parser_, OnXmlDecl);
  XML_SetUnknownEncodingHandler(parser_, OnUnknownEncoding, this);
  // The foreign DTD makes Expat ask for an external subset even when the document has no DOCTYPE,
  // and it does so only with parameter entity parsing on. That request is what brings the HTML
  // entities in.
  if (options.htmlEntities) {
    XML_SetSkippedEntityHandler(parser_, OnSkipped);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
    XML_SetExternalEntityRefHandler(parser_, OnExternalEntity);
    XML_SetExternalEntityRefHandlerArg(parser_, this);
    XML_UseForeignDTD(parser_, XML_TRUE);
  }
}

XmlParser::~XmlParser() {
  if (parser_) XML_ParserFree(parser_);
}

// An exception must not unwind through Expat's C frames, so the first one is kept and the parse
// aborted for good. Expat can still deliver a few events after a stop; the test at the top drops
// them.
template <typename Event>
void XmlParser::Guard(Event event) {
  if (failure_ || stopped_) return;
  try {
    event();
  } catch (...) {
    failure_ = std::current_exception();
    XML_StopParser(parser_, XML_FALSE);
  }
}

void XMLCALL XmlParser::OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
  auto* parser = static_cast<XmlParser*>(self);
  parser->Guard([&] { parser->handler_.StartElement(name, attributes); });
}

void XMLCALL XmlParser::OnEnd(void* self, const XML_Char* name) {
  auto* parser = static_cast<XmlParser*>(self);
  parser->Guard([&] { parser->handler_.EndElement(name); });
}

void XMLCALL XmlParser::OnText(void* self, const XML_Char* text, int length) {
  auto* parser = static_cast<XmlParser*>(self);
  parser->Guard(
      [&] { parser->handler_.Text(std::string_view(text, static_cast<std::size_t>(length))); });
}

void XMLCALL XmlParser::OnCdataStart(void* self) {
  auto* parser = static_cast<XmlParser*>(self);
  parser->Guard([&] { parser->handler_.CdataSection(true); });
}

void XMLCALL XmlParser::OnCdataEnd(void* self) {
  auto* parser = static_cast<XmlParser*>(self);
  parser->Guard([&] { parser->handler_.CdataSection(false); });
}

void XMLCALL XmlParser::OnXmlDecl(void* self, const XML_Char*, const XML_Char* encoding, int) {
  auto* parser = static_cast<XmlParser*>(self);
  if (encoding) parser->declaredEncoding_ = encoding;
  // A forced encoding or a code page already taught to the parser has settled the decoder;
  // otherwise the declared name may change the choice made from the first bytes.
  if (parser->forcedName_.empty() && parser->codePage_ < 0) parser->ChooseDecoder();
  parser->Guard([&] { parser->handler_.Declaration(encoding ? encoding : ""); });
}

// An entity no declaration names is kept as the text that referred to it.
void XMLCALL XmlParser::OnSkipped(void* self, const XML_Char* name, int parameter) {
  // A skipped parameter entity belongs to the DTD and is no text.
  if (parameter) return;
  auto* parser = static_cast<XmlParser*>(self);
  parser->Guard([&] {
    std::string reference = "&";
    reference.append(name).append(";");
    parser->handler_.Text(reference);
  });
}

// A single-byte code page is taught to the parser byte by byte: the built-in table of the code
// page where there is one (it maps undefined bytes to a no-break space), else its decoding table.
int XMLCALL XmlParser::OnUnknownEncoding(void* self, const XML_Char* name, XML_Encoding* info) {
  auto* parser = static_cast<XmlParser*>(self);
  int index = FindCodePageByName(FromUtf8(name));
  if (index < 0) return XML_STATUS_ERROR;
  const ByteToWide* table = ByteTable(index);
  if (!table) table = DecodeTable(index);
  if (!table) return XML_STATUS_ERROR;
  for (int b = 0; b < 256; ++b) info->map[b] = (*table)[static_cast<std::size_t>(b)];
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  // Recording the page keeps ChooseDecoder from replacing this decoder, which reads the same table
  // the parser was just given.
  parser->codePage_ = index;
  parser->decoder_ = XmlTextDecoder(*table);
  return XML_STATUS_OK;
}

// Every external DTD a document asks for is answered with the HTML character references, once;
// nothing else is ever loaded.
int XMLCALL XmlParser::OnExternalEntity(XML_Parser self, const XML_Char* context, const XML_Char*,
                                        const XML_Char*, const XML_Char*) {
  // The handler argument set in the constructor arrives in place of the parser, hence the cast.
  auto* parser = reinterpret_cast<XmlParser*>(self);
  // A context means a general entity in the content: answering OK lets the parse go on with
  // nothing in its place.
  if (context || parser->entitiesGiven_) return XML_STATUS_OK;
  parser->entitiesGiven_ = true;
  XML_Parser dtd = XML_ExternalEntityParserCreate(parser->parser_, context, nullptr);
  if (!dtd) {
    parser->entitiesWithoutMemory_ = true;
    return XML_STATUS_ERROR;
  }
  const std::string& declarations = HtmlEntityDeclarations();
  XML_Status status =
      XML_Parse(dtd, declarations.data(), static_cast<int>(declarations.size()), XML_TRUE);
  // The outer parser would report only a failed external entity, so the real cause is noted here
  // for OutOfMemory before dtd is freed.
  if (status == XML_STATUS_ERROR && XML_GetErrorCode(dtd) == XML_ERROR_NO_MEMORY)
    parser->entitiesWithoutMemory_ = true;
  XML_ParserFree(dtd);
  return status == XML_STATUS_ERROR ? XML_STATUS_ERROR : XML_STATUS_OK;
}

void* XmlParser::Buffer(int bytes) {
  void* buffer = XML_GetBuffer(parser_, bytes);
  if (buffer && !started_) {
    // The first bytes tell UTF-16 apart before the parser has read anything.
    firstBytes_.clear();
    // The caller has yet to fill the buffer, so only its address is kept; Parse reads the bytes
    // from it.
    firstBuffer_ = static_cast<const std::uint8_t*>(buffer);
  }
  return buffer;
}

XmlParser::Result XmlParser::Parse(int count, bool last) {
  if (!started_) {
    started_ = true;
    // Copied before Expat consumes the buffer: a count of 2 keeps two bytes, one of 4096 keeps
    // four.
    if (firstBuffer_) firstBytes_.assign(firstBuffer_, firstBuffer_ + std::clamp(count, 0, 4));
    ChooseDecoder();
  }
  XML_Status status = XML_ParseBuffer(parser_, count, last);
  // The order matters: a kept exception and a stop both abort Expat, whose status alone would look
  // like a parse error.
  if (failure_) std::rethrow_exception(failure_);
  if (stopped_) return Result::Stopped;
  return status == XML_STATUS_ERROR ? Result::Failed : Result::Parsed;
}

// The stop cannot be resumed; Guard drops later events and Parse returns Stopped.
void XmlParser::Stop() {
  stopped_ = true;
  XML_StopParser(parser_, XML_FALSE);
}

// Expat counts lines from 1 but columns from 0, hence the one added.
std::u16string XmlParser::Error() const {
  return FormatText(u"XML parse error: %s at line %d, column %d",
                    {XML_ErrorString(XML_GetErrorCode(parser_)),
                     static_cast<int>(XML_GetCurrentLineNumber(parser_)),
                     static_cast<int>(XML_GetCurrentColumnNumber(parser_)) + 1});
}

// The page actually taught to the parser comes first, then the forced name, then the declared one.
// Without any of them only a UTF-8 decoder gives an answer; otherwise the result is -1.
int XmlParser::DocumentCodePage() const {
  if (codePage_ >= 0) return codePage_;
  if (!forcedName_.empty()) return FindCodePageByName(forcedName_);
  if (!declaredEncoding_.empty()) return FindCodePageByName(FromUtf8(declaredEncoding_));
  return decoder_.GetKind() == XmlTextDecoder::Kind::Utf8 ? FindCodePageByName(u"UTF-8") : -1;
}

bool XmlParser::OutOfMemory() const {
  return !parser_ || entitiesWithoutMemory_ || XML_GetErrorCode(parser_) == XML_ERROR_NO_MEMORY;
}

// Tells errors in the document's own text from those with another source, such as memory, entity
// handling or a stop: a mismatched tag gives true, an aborted parse false.
bool XmlParser::FailedOnMarkup() const {
  if (!parser_) return false;
  switch (XML_GetErrorCode(parser_)) {
    case XML_ERROR_NONE:
    case XML_ERROR_NO_MEMORY:
    case XML_ERROR_RECURSIVE_ENTITY_REF:
    case XML_ERROR_ASYNC_ENTITY:
    case XML_ERROR_EXTERNAL_ENTITY_HANDLING:
    case XML_ERROR_ENTITY_DECLARED_IN_PE:
    case XML_ERROR_ABORTED:
    case XML_ERROR_AMPLIFICATION_LIMIT_BREACH:
      return false;
    default:
      return true;
  }
}

// Runs before the first bytes are parsed, when no declaration is known yet, and may run again once
// OnXmlDecl has stored one.
void XmlParser::ChooseDecoder() {
  if (codePage_ >= 0) return;
  std::string name = forcedName_.empty() ? declaredEncoding_ : ToUtf8(forcedName_);
  decoder_ = XmlTextDecoder::ForParserEncoding(name, firstBytes_);
}

}  // namespace tovin
