#pragma once

#include <expat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/markup/ElementStyle.h"
#include "formats/markup/ParagraphAssembler.h"
#include "formats/markup/XmlParser.h"

namespace tovin {

class HtmlParser;

// Turns the character data of a markup parser into the runs of the open paragraph: short text
// and text the parser made itself (references, converted bytes) is stored, longer text of an XML
// parser is kept only as the byte range it came from, to be decoded again when shown. Shared by
// the markup readers.
class XmlTextRuns {
 public:
  XmlTextRuns(ParagraphAssembler& paragraphs, const FormattingState& format)
      : paragraphs_(paragraphs), format_(format) {}

  // The XML parser whose events follow; its byte 0 lies at base in the byte space the ranges
  // name. Without ranges (or without an XML parser) every text is stored.
  void Attach(const XmlParser* parser, std::uint32_t base, bool ranges = true) {
    html_ = nullptr;
    parser_ = parser ? parser->Native() : nullptr;
    decoder_ = parser ? &parser->Decoder() : nullptr;
    base_ = base;
    ranges_ = ranges && parser;
    bufferKnown_ = false;
    raw_ = false;
  }
  // The HTML parser whose events follow, its byte 0 at base: text it reads unchanged from the
  // bytes it is fed is kept as their range too.
  void AttachHtml(const HtmlParser* parser, std::uint32_t base) {
    Attach(nullptr, base, false);
    html_ = parser;
    ranges_ = parser != nullptr;
  }
  // The parser is about to read a new buffer.
  void NewBuffer() { bufferKnown_ = false; }
  // Inside a CDATA section.
  void SetRaw(bool raw) { raw_ = raw; }
  bool Raw() const { return raw_; }

  // Character data inside an open paragraph.
  void ParagraphText(std::string_view text);
  // Where the text of the current event lies; false when it is not those bytes.
  bool EventRange(std::string_view text, std::uint32_t& offset, std::uint32_t& count);

 private:
  bool ParserRange(std::uint32_t& offset, std::uint32_t& count);
  bool HtmlRange(std::string_view text, std::uint32_t& offset, std::uint32_t& count);
  void LearnBuffer();

  ParagraphAssembler& paragraphs_;
  const FormattingState& format_;
  const XmlTextDecoder* decoder_ = nullptr;
  XML_Parser parser_ = nullptr;
  const HtmlParser* html_ = nullptr;
  std::uint32_t base_ = 0;
  bool ranges_ = true;
  bool raw_ = false;
  // The parser's buffer while it parses one block, learnt at the block's first text: text that
  // points into it is the file's own bytes, found without asking the parser.
  bool bufferKnown_ = false;
  std::uintptr_t bufferStart_ = 0;
  std::uintptr_t bufferEnd_ = 0;
  XML_Index bufferOffset_ = 0;
  std::u16string scratch_;
};

}  // namespace tovin
