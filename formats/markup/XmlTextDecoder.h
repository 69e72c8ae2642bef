#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/CodePages.h"

namespace tovin {

// Decodes a byte range of an XML file into the UTF-16 units the parser delivered as character
// data for it: the document's encoding, line ends as LF, the predefined entities and character
// references replaced. The FictionBook reader keeps long text only as byte ranges and decodes them
// again when a paragraph is shown.
class XmlTextDecoder {
 public:
  enum class Kind { Utf8, Utf16LE, Utf16BE, Latin1, Table };

  XmlTextDecoder() = default;
  explicit XmlTextDecoder(const ByteToWide& table) : kind_(Kind::Table), table_(&table) {}
  // An encoding the parser reads itself, by the name it was given or the file declares (empty
  // when none), the first bytes of the file telling UTF-16 apart.
  static XmlTextDecoder ForParserEncoding(std::string_view name,
                                          std::span<const std::uint8_t> firstBytes);

  Kind GetKind() const { return kind_; }
  // Whether the bytes at the start of an event are a reference ("&..."), whose replacement text
  // is not the bytes themselves.
  bool StartsWithAmpersand(std::span<const std::uint8_t> bytes) const;

  // Replaces out with the decoded text. Raw (CDATA) bytes are only converted. False when the
  // bytes are not character data of this encoding.
  bool Decode(std::span<const std::uint8_t> bytes, bool raw, std::u16string& out) const;

 private:
  bool Convert(std::span<const std::uint8_t> bytes, std::u16string& out) const;

  Kind kind_ = Kind::Utf8;
  const ByteToWide* table_ = nullptr;
};

// Appends well-formed UTF-8 (as the parser delivers it) as UTF-16.
void AppendUtf8(std::string_view utf8, std::u16string& out);

}  // namespace tovin
