#include "formats/html/XmlLikeHead.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tovin {

namespace {

constexpr std::array<std::string_view, 14> kVoid = {"area",  "base",   "br",    "col",  "embed",
                                                    "hr",    "img",    "input", "link", "meta",
                                                    "param", "source", "track", "wbr"};

// Elements nested deeper than this in a page's head are no page's.
constexpr std::size_t kMaxDepth = 256;

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' ||
         c == '.';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Whether each "&" of text starts one of XML's own entities or a numbered character.
bool EntitiesAreXmls(std::string_view text) {
  for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
    std::string_view rest = text.substr(at + 1);
    std::size_t end = rest.find(';');
    if (end == std::string_view::npos || end > 10) return false;
    std::string_view name = rest.substr(0, end);
    if (name.starts_with('#')) {
      name.remove_prefix(1);
      if (name.starts_with('x')) name.remove_prefix(1);
      if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
          }))
        return false;
    } else if (name != "amp" && name != "lt" && name != "gt" && name != "quot" && name != "apos") {
      return false;
    }
  }
  return true;
}

// Reads one start tag's attributes from at (after its name) to its ">": each a lower-case name
// with a quoted value. Answers where the tag ends (after ">"), npos when it does not read so;
// closes tells whether it ends "/>".
std::size_t ReadAttributes(std::string_view head, std::size_t at, bool& closes) {
  closes = false;
  while (at < head.size()) {
    while (at < head.size() && IsSpace(head[at])) ++at;
    if (at >= head.size()) return std::string_view::npos;
    if (head[at] == '>') return at + 1;
    if (head[at] == '/') {
      closes = true;
      return at + 1 < head.size() && head[at + 1] == '>' ? at + 2 : std::string_view::npos;
    }
    std::size_t name = at;
    while (at < head.size() && IsNameChar(head[at])) ++at;
    if (at == name || at >= head.size() || head[at] != '=') return std::string_view::npos;
    ++at;
    if (at >= head.size() || (head[at] != '"' && head[at] != '\'')) return std::string_view::npos;
    std::size_t close = head.find(head[at], at + 1);
    if (close == std::string_view::npos) return std::string_view::npos;
    std::string_view value = head.substr(at + 1, close - at - 1);
    if (value.find('<') != std::string_view::npos || !EntitiesAreXmls(value))
      return std::string_view::npos;
    at = close + 1;
    if (at < head.size() && !IsSpace(head[at]) && head[at] != '>' && head[at] != '/')
      return std::string_view::npos;
  }
  return std::string_view::npos;
}

}  // namespace

bool LooksLikeXml(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  if (head.find("<html") == std::string_view::npos) return false;
  // Only what lies before the last tag's end is judged: the head may stop inside a tag.
  const std::size_t last = head.rfind('>');
  if (last == std::string_view::npos) return false;
  head = head.substr(0, last + 1);
  std::vector<std::string> open;
  std::size_t at = 0;
  while (at < head.size()) {
    std::size_t tag = head.find('<', at);
    if (!EntitiesAreXmls(head.substr(at, tag == std::string_view::npos ? tag : tag - at)))
      return false;
    if (tag == std::string_view::npos) break;
    std::string_view rest = head.substr(tag);
    if (rest.starts_with("<!--")) {
      std::size_t end = head.find("-->", tag + 4);
      if (end == std::string_view::npos) return true;
      at = end + 3;
    } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
      at = head.find('>', tag) + 1;  // found: the head ends with one
    } else if (rest.starts_with("</")) {
      std::size_t name = tag + 2;
      std::size_t end = name;
      while (end < head.size() && IsNameChar(head[end])) ++end;
      while (end < head.size() && IsSpace(head[end])) ++end;
      if (end >= head.size() || head[end] != '>' || open.empty() ||
          open.back() != head.substr(name, head.find_first_of(" \t\n\r\f>", name) - name))
        return false;
      open.pop_back();
      at = end + 1;
    } else {
      std::size_t name = tag + 1;
      std::size_t end = name;
      while (end < head.size() && IsNameChar(head[end])) ++end;
      if (end == name) return false;
      std::string element(head.substr(name, end - name));
      bool closes = false;
      at = ReadAttributes(head, end, closes);
      if (at == std::string_view::npos) return false;
      const bool isVoid = std::find(kVoid.begin(), kVoid.end(), element) != kVoid.end();
      // A void element left open, or another closed by its own tag (which the HTML parser
      // leaves open), reads otherwise as XML.
      if (isVoid != closes) return false;
      if (closes) continue;
      if (element == "script" || element == "style") {
        // Their text is raw to the HTML parser; to XML's it must hold no markup.
        std::size_t end = head.find("</" + element, at);
        if (end == std::string_view::npos) end = head.size();
        std::string_view text = head.substr(at, end - at);
        if (text.find_first_of("<&") != std::string_view::npos) return false;
      }
      if (open.size() >= kMaxDepth) return false;
      open.push_back(std::move(element));
    }
  }
  return true;
}

}  // namespace tovin
