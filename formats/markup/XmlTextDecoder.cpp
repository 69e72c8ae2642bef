/*
 * Turns byte ranges of an XML document back into the UTF-16 text a reader shows. ForParserEncoding
 * settles the encoding once. Decode then has Convert widen the bytes into the caller's string and,
 * unless they are raw, rewrites that same string in a second pass for line ends and references. A
 * decoder holds just its kind and a borrowed table pointer, so the table must outlive it.
 * AppendUtf8 stands apart: it takes text that is well formed already and does not validate it.
 */
#include "formats/markup/XmlTextDecoder.h"

#include <strings.h>

namespace tovin {

namespace {

bool SameName(std::string_view a, const char* b) {
  return a.size() == std::char_traits<char>::length(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// Beyond the basic plane the code point becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600,
// whose upper bits give 0xD83D and whose lower ten give 0xDE00.
void AppendCodePoint(char32_t c, std::u16string& out) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
    return;
  }
  c -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (c >> 10));
  out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

// A reference after "&" up to ";" (text without both); 0 when it is not one the parser replaces
// without a document type.
char32_t Reference(std::u16string_view name) {
  if (name == u"lt") return u'<';
  if (name == u"gt") return u'>';
  if (name == u"amp") return u'&';
  if (name == u"apos") return u'\'';
  if (name == u"quot") return u'"';
  if (name.size() < 2 || name[0] != u'#') return 0;
  // Only a lower-case x marks hexadecimal, as XML has it; the digits themselves may be in either
  // case.
  bool hex = name[1] == u'x';
  std::size_t k = hex ? 2 : 1;
  if (k >= name.size()) return 0;
  char32_t value = 0;
  for (; k < name.size(); ++k) {
    char16_t c = name[k];
    int digit = c >= u'0' && c <= u'9'          ? c - u'0'
                : hex && c >= u'a' && c <= u'f' ? c - u'a' + 10
                : hex && c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                : -1;
    if (digit < 0) return 0;
    value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    // Checked at each digit, so the value cannot overflow however many digits follow.
    if (value > 0x10FFFF) return 0;
  }
  bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  // Half a surrogate pair is no character. Zero doubles as the refusal, so "#0" is refused too.
  return surrogate ? 0 : value;
}

}  // namespace

XmlTextDecoder XmlTextDecoder::ForParserEncoding(std::string_view name,
                                                 std::span<const std::uint8_t> first) {
  XmlTextDecoder decoder;
  // ASCII is the lower half of Latin-1, so one byte-for-unit kind serves both.
  if (SameName(name, "ISO-8859-1") || SameName(name, "US-ASCII")) {
    decoder.kind_ = Kind::Latin1;
  } else if (SameName(name, "UTF-16BE")) {
    decoder.kind_ = Kind::Utf16BE;
  } else if (SameName(name, "UTF-16LE")) {
    decoder.kind_ = Kind::Utf16LE;
  } else if (name.empty() || SameName(name, "UTF-16")) {
    // A byte order mark decides, or else the zero half of an ASCII first character: 00 3C is
    // big-endian, 3C 00 little-endian. When neither shows, or the name is not one tested here, the
    // kind stays UTF-8.
    bool big = first.size() >= 2 && ((first[0] == 0xFE && first[1] == 0xFF) || first[0] == 0);
    bool little = first.size() >= 2 && ((first[0] == 0xFF && first[1] == 0xFE) || first[1] == 0);
    if (big)
      decoder.kind_ = Kind::Utf16BE;
    else if (little)
      decoder.kind_ = Kind::Utf16LE;
  }
  return decoder;
}

bool XmlTextDecoder::StartsWithAmpersand(std::span<const std::uint8_t> bytes) const {
  switch (kind_) {
    case Kind::Utf16LE:
      return bytes.size() >= 2 && bytes[0] == '&' && bytes[1] == 0;
    case Kind::Utf16BE:
      return bytes.size() >= 2 && bytes[0] == 0 && bytes[1] == '&';
    default:
      return !bytes.empty() && bytes[0] == '&';
  }
}

bool XmlTextDecoder::Convert(std::span<const std::uint8_t> bytes, std::u16string& out) const {
  out.clear();
  // Enough for every kind: no byte yields more than one unit, and four UTF-8 bytes yield two.
  out.reserve(bytes.size());
  switch (kind_) {
    case Kind::Latin1:
      for (std::uint8_t b : bytes) out += static_cast<char16_t>(b);
      return true;
    case Kind::Table:
      for (std::uint8_t b : bytes) out += (*table_)[b];
      return true;
    case Kind::Utf16LE:
    case Kind::Utf16BE: {
      if (bytes.size() % 2) return false;
      bool little = kind_ == Kind::Utf16LE;
      for (std::size_t k = 0; k < bytes.size(); k += 2)
        out += static_cast<char16_t>(little ? bytes[k] | (bytes[k + 1] << 8)
                                            : (bytes[k] << 8) | bytes[k + 1]);
      return true;
    }
    case Kind::Utf8:
      break;
  }
  for (std::size_t k = 0; k < bytes.size();) {
    std::uint8_t b = bytes[k];
    // Continuation bytes cannot lead, C0 and C1 could only begin overlong forms, and F5 upwards
    // lies past U+10FFFF.
    int extra = b < 0x80                ? 0
                : b >= 0xC2 && b < 0xE0 ? 1
                : b >= 0xE0 && b < 0xF0 ? 2
                : b >= 0xF0 && b < 0xF5 ? 3
                                        : -1;
    if (extra < 0 || k + static_cast<std::size_t>(extra) >= bytes.size()) return false;
    // The mask keeps the lead byte's payload: five, four or three bits for one, two or three
    // further bytes. E2 82 AC starts as 2, grows to 0x82 and ends as 0x20AC.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int j = 1; j <= extra; ++j) {
      std::uint8_t next = bytes[k + static_cast<std::size_t>(j)];
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    AppendCodePoint(c, out);
    k += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// On false, out may hold a partly rewritten text, so callers must not use it.
bool XmlTextDecoder::Decode(std::span<const std::uint8_t> bytes, bool raw,
                            std::u16string& out) const {
  if (!Convert(bytes, out)) return false;
  if (raw) return true;
  std::size_t write = 0;
  for (std::size_t read = 0; read < out.size();) {
    char16_t c = out[read++];
    // A bare '<' cannot stand in character data, so the range covers markup.
    if (c == u'<') return false;
    if (c == u'\r') {
      // CR LF and a lone CR both become one LF, as an XML parser delivers them.
      if (read < out.size() && out[read] == u'\n') ++read;
      out[write++] = u'\n';
      continue;
    }
    if (c != u'&') {
      out[write++] = c;
      continue;
    }
    std::size_t end = out.find(u';', read);
    // The limit of ten units between "&" and ";" still admits "#x0010FFFF".
    if (end == std::u16string::npos || end - read > 10) return false;
    char32_t value = Reference(std::u16string_view(out).substr(read, end - read));
    if (value == 0) return false;
    std::u16string replacement;
    AppendCodePoint(value, replacement);
    // The reference is longer than its replacement, so writing in place stays behind reading.
    for (char16_t unit : replacement) out[write++] = unit;
    read = end + 1;
  }
  // Drops the tail left over where references and line ends shrank.
  out.resize(write);
  return true;
}

void AppendUtf8(std::string_view utf8, std::u16string& out) {
  for (std::size_t k = 0; k < utf8.size();) {
    auto b = static_cast<std::uint8_t>(utf8[k]);
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++k;
      continue;
    }
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t c = b & (0x3F >> extra);
    // The bound keeps a sequence cut off at the end from being read past the text.
    for (int j = 1; j <= extra && k + static_cast<std::size_t>(j) < utf8.size(); ++j)
      c = (c << 6) | (static_cast<std::uint8_t>(utf8[k + static_cast<std::size_t>(j)]) & 0x3F);
    AppendCodePoint(c, out);
    k += static_cast<std::size_t>(extra) + 1;
  }
}

}  // namespace tovin
