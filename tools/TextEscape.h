#pragma once

#include <string>
#include <string_view>

namespace tovin::tool {

// Text for one line of output, in UTF-8: "\" as "\\", tab, line feed and carriage return as
// "\t", "\n", "\r", other code units below 0x20 as "\xNN".
std::string EscapeText(std::u16string_view text);
// The reverse of EscapeText, for values given on the command line.
std::u16string UnescapeText(std::string_view text);

}  // namespace tovin::tool
