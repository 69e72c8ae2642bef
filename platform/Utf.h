#pragma once

#include <string>
#include <string_view>

namespace tovin {

// Text is UTF-16 inside and UTF-8 at the edges (file names, the tool's output, the settings
// file). Invalid sequences become U+FFFD.
std::u16string FromUtf8(std::string_view text);
std::string ToUtf8(std::u16string_view text);

// Bytes meant as UTF-8 that need not be, such as file names unpacked from old archives (in
// windows-1251 or cp866): valid sequences decode as usual and every other byte b becomes the
// lone surrogate U+DC00 + b (U+DC80-U+DCFF), so that ToUtf8Bytes gives the very same bytes back
// and the file can be opened by the name the program kept.
std::u16string FromUtf8Bytes(std::string_view bytes);
// UTF-8, each lone U+DC80-U+DCFF as the byte it keeps; any other lone surrogate as U+FFFD.
std::string ToUtf8Bytes(std::u16string_view text);
// The text as it is shown: the kept bytes of FromUtf8Bytes become U+FFFD.
std::u16string Displayable(std::u16string_view text);

}  // namespace tovin
