/*
 * Turns a resource's lines of name, space and number into one string of XML entity declarations,
 * built at the first call and kept from then on.
 */
#include "formats/markup/HtmlEntities.h"

#include <string_view>

#include "resources/Resources.h"

namespace tovin {

namespace {

bool IsPredefined(std::string_view name) {
  return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

std::string Build() {
  auto bytes = FindResource("html_entities");
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string out;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::size_t space = line.find(' ');
    if (line.empty() || line[0] == '#' || space == std::string_view::npos) continue;
    std::string_view name = line.substr(0, space);
    // XML itself predefines these names, so they need no declaration here.
    if (IsPredefined(name)) continue;
    // The line "nbsp 160" declares nbsp as the character reference &#160;.
    out += "<!ENTITY ";
    out += name;
    out += " \"&#";
    out += line.substr(space + 1);
    out += ";\">\n";
  }
  return out;
}

}  // namespace

const std::string& HtmlEntityDeclarations() {
  static const std::string declarations = Build();
  return declarations;
}

}  // namespace tovin
