#pragma once

#include <string>
#include <string_view>

namespace tovin {

// Text is UTF-16 inside and UTF-8 at the edges (file names, the tool's output, the settings
// file). Invalid sequences become U+FFFD.
std::u16string FromUtf8(std::string_view text);
std::string ToUtf8(std::u16string_view text);

}  // namespace tovin
