/*
 * Turns UTF-16 text into one printable line of UTF-8 and back. Both functions work on UTF-16 code
 * units and convert only at their ends, so an escape in one must have its counterpart in the
 * other.
 */
#include "tools/TextEscape.h"

#include <cstdio>

#include "platform/Utf.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

std::string EscapeText(std::u16string_view text) {
  std::u16string escaped;
  escaped.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'\\':
        escaped += u"\\\\";
        break;
      case u'\t':
        escaped += u"\\t";
        break;
      case u'\n':
        escaped += u"\\n";
        break;
      case u'\r':
        escaped += u"\\r";
        break;
      default:
        if (c < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned>(c));
          escaped += FromUtf8(code);
        } else {
          escaped += c;
        }
    }
  }
  return ToUtf8(escaped);
}

std::u16string UnescapeText(std::string_view text) {
  std::u16string in = FromUtf8(text);
  std::u16string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept as it is.
    if (in[i] != u'\\' || i + 1 >= in.size()) {
      out += in[i];
      continue;
    }
    char16_t next = in[++i];
    switch (next) {
      case u't':
        out += u'\t';
        break;
      case u'n':
        out += u'\n';
        break;
      case u'r':
        out += u'\r';
        break;
      case u'x': {
        // substr stops at the end of the text, so "\x4" yields one digit and is refused below,
        // before stoi sees it.
        std::string hex = ToUtf8(in.substr(i + 1, 2));
        if (hex.size() != 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
          throw UsageError("bad \\x escape in '" + std::string(text) + "'");
        out += static_cast<char16_t>(std::stoi(hex, nullptr, 16));
        i += 2;
        break;
      }
      default:
        // Any other character stands for itself, which is also how "\\" becomes one backslash.
        out += next;
    }
  }
  return out;
}

}  // namespace tovin::tool
