#include "formats/markup/SmallXml.h"

#include <expat.h>

#include <climits>

namespace tovin {

namespace {

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* handlers = static_cast<const SmallXmlHandlers*>(data);
  if (handlers->start) handlers->start(name, attributes);
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  auto* handlers = static_cast<const SmallXmlHandlers*>(data);
  if (handlers->end) handlers->end(name);
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
  auto* handlers = static_cast<const SmallXmlHandlers*>(data);
  if (handlers->text) handlers->text(std::string_view(text, static_cast<std::size_t>(length)));
}

}  // namespace

bool ParseSmallXml(std::span<const std::uint8_t> bytes, const SmallXmlHandlers& handlers) {
  if (bytes.size() > INT_MAX) return false;
  XML_Parser parser = XML_ParserCreateNS(nullptr, '|');
  if (!parser) return false;
  XML_SetUserData(parser, const_cast<SmallXmlHandlers*>(&handlers));
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  bool ok = XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()),
                      static_cast<int>(bytes.size()), XML_TRUE) != XML_STATUS_ERROR;
  XML_ParserFree(parser);
  return ok;
}

std::string_view LocalPart(std::string_view name) {
  std::size_t bar = name.rfind('|');
  return bar == std::string_view::npos ? name : name.substr(bar + 1);
}

bool HasWord(std::string_view list, std::string_view word) {
  while (!list.empty()) {
    std::size_t start = list.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    list.remove_prefix(start);
    std::size_t end = list.find_first_of(" \t\r\n");
    if (list.substr(0, end) == word) return true;
    list = end == std::string_view::npos ? std::string_view() : list.substr(end);
  }
  return false;
}

}  // namespace tovin
