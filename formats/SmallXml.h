#pragma once

#include <cstdint>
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

// The value of an attribute by its expanded name; nothing when absent.
const char* FindAttribute(const char** attributes, std::string_view name);

// The local part of an expanded name.
std::string_view LocalPart(std::string_view name);

// Whether the space-separated list holds the word.
bool HasWord(std::string_view list, std::string_view word);

}  // namespace tovin
