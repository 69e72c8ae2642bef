#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovin {

// The code page index of the names of an archive whose first central directory header was
// written on host (the high byte of "version made by"): the setting "ZipEncoding" when it names a
// known code page; else the ANSI code page for NTFS (11), "koi8-r" for host 5 when the ANSI code
// page is 1251, the OEM code page otherwise. A page not in the list falls back to the OEM page,
// then to 1251.
int ZipNameCodePage(std::u16string_view zipEncoding, std::uint8_t host);

// The host that marks a name written on Unix.
inline constexpr std::uint8_t kZipHostUnix = 3;

// How the names of one archive are turned into text.
struct ZipNameDecoding {
  int codePage;   // from ZipNameCodePage
  bool unixUtf8;  // host 3 and no "ZipEncoding": names that are valid UTF-8 are UTF-8
};

// The text of a stored name: UTF-8 when its entry says so (flag bit 11), or when it was written
// on Unix and is valid UTF-8 while no "ZipEncoding" is set; otherwise through the code page.
std::u16string DecodeZipName(const std::string& bytes, std::uint16_t flags,
                             const ZipNameDecoding& decoding);

}  // namespace tovin
