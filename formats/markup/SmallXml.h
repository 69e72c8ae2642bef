#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>

namespace tovin {

// Events of a small XML document read whole (an EPUB's container, package, contents): expanded
// names "uri|local", attributes as name/value pairs ending in a null name. No DTD or external
// entity is ever loaded.
struct SmallXmlHandlers {
  std::function<void(std::string_view name, const char** attributes)> start;
  std::function<void(std::string_view name)> end;
  std::function<void(std::string_view text)> text;
};

// False when the bytes are not well-formed XML (the events until the fault have been given).
bool ParseSmallXml(std::span<const std::uint8_t> bytes, const SmallXmlHandlers& handlers);

// The value of an attribute by its expanded name; nothing when absent. Compared in place and
// inline: every element of a book asks for several attributes, and measuring each attribute's
// name first would cost a pass over it per question.
inline const char* FindAttribute(const char** attributes, std::string_view name) {
  for (int k = 0; attributes[k]; k += 2) {
    const char* candidate = attributes[k];
    if (!name.empty() && candidate[0] == name[0] &&
        std::strncmp(candidate, name.data(), name.size()) == 0 && candidate[name.size()] == 0)
      return attributes[k + 1];
  }
  return nullptr;
}

// The local part of an expanded name.
std::string_view LocalPart(std::string_view name);

// Whether the space-separated list holds the word.
bool HasWord(std::string_view list, std::string_view word);

}  // namespace tovin
