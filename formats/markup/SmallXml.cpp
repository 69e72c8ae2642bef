#include "formats/markup/SmallXml.h"

#include <climits>
#include <cstring>

#include "formats/markup/XmlParser.h"

namespace tovin {

namespace {

class SmallXmlAdapter final : public MarkupHandler {
 public:
  explicit SmallXmlAdapter(const SmallXmlHandlers& handlers) : handlers_(handlers) {}
  void StartElement(std::string_view name, const char** attributes) override {
    if (handlers_.start) handlers_.start(name, attributes);
  }
  void EndElement(const char* name) override {
    if (handlers_.end) handlers_.end(name);
  }
  void Text(std::string_view text) override {
    if (handlers_.text) handlers_.text(text);
  }

 private:
  const SmallXmlHandlers& handlers_;
};

}  // namespace

bool ParseSmallXml(std::span<const std::uint8_t> bytes, const SmallXmlHandlers& handlers) {
  if (bytes.size() > INT_MAX) return false;
  SmallXmlAdapter adapter(handlers);
  XmlParser parser(adapter, {});
  void* buffer = parser.Valid() ? parser.Buffer(static_cast<int>(bytes.size())) : nullptr;
  if (!buffer) return false;
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  return parser.Parse(static_cast<int>(bytes.size()), true) == XmlParser::Result::Parsed;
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
