#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tovin {

class CodePage;

// A 256-entry map from a byte of a single-byte code page to its UTF-16 unit.
using ByteToWide = std::array<char16_t, 256>;

// The process-wide list of code pages the reader can decode, sorted by number and built once
// before first use. An entry's index in this list is the "encoding" stored in book records,
// "DefEncoding" and the dialogs; -1 there means automatic detection. Indexes are stable for the
// run but may differ between machines. Every operation tolerates an index out of range.

inline constexpr int kAutoEncoding = -1;

int CodePageCount();

// The display name ("ANSI - Cyrillic"), nothing when the index is out of range.
std::optional<std::u16string_view> CodePageName(int index);

// The code page number (1251); 1251 when the index is out of range.
int CodePageNumber(int index);

// The entry itself, nullptr when the index is out of range.
const CodePage* CodePageAt(int index);

// The index of a code page number, -1 when it is not in the list.
int FindCodePage(int number);

// The first index, in list order, whose display name or either other name equals the name
// without regard to case ("KOI8-r", "Russian - KOI8"); -1 when none does. "ISO-8859-1" finds
// 1252 before 28591.
int FindCodePageByName(std::u16string_view name);

// The index of 1251.
int DefaultCodePage();

// The number of UTF-16 units the bytes decode to; 0 for an index out of range. Each call stands
// alone: a multi-byte sequence cut at the end of the bytes decodes as the code page decodes a
// truncated sequence, so callers convert whole lines or paragraphs.
std::size_t CountChars(int index, const char* bytes, std::size_t n);

// Decodes the bytes into out, writing at most capacity units; answers the units written (0 and
// nothing written for an index out of range). With capacity >= CountChars it writes exactly
// CountChars units. Single-byte code pages decode through a 256-entry table.
std::size_t ConvertToWide(int index, const char* bytes, std::size_t n, char16_t* out,
                          std::size_t capacity);

// The built-in byte table of the entry (1251, KOI8-R, 866, ISO 8859-5 and 1252 have one), in
// which bytes the code page leaves undefined map to U+00A0; nullptr for other entries.
const ByteToWide* ByteTable(int index);

// The decoding table of any single-byte entry (what ConvertToWide uses for it), for callers that
// decode byte by byte; nullptr for multi-byte and stateful code pages.
const ByteToWide* DecodeTable(int index);

// The index of the code page of a text from its first bytes: UTF-8 when they start with a
// byte-order mark or, holding at least one multi-byte sequence, are valid UTF-8 in their first
// 1024 bytes; otherwise the Cyrillic code page (1251, KOI8-R, 866, ISO 8859-5) whose letter
// pairs look most like Russian prose, and 1252 when none does.
int DetectCodePage(const char* bytes, std::size_t n);

inline std::size_t CountChars(int index, const std::uint8_t* bytes, std::size_t n) {
  return CountChars(index, reinterpret_cast<const char*>(bytes), n);
}
inline std::size_t ConvertToWide(int index, const std::uint8_t* bytes, std::size_t n, char16_t* out,
                                 std::size_t capacity) {
  return ConvertToWide(index, reinterpret_cast<const char*>(bytes), n, out, capacity);
}
inline int DetectCodePage(const std::uint8_t* bytes, std::size_t n) {
  return DetectCodePage(reinterpret_cast<const char*>(bytes), n);
}

}  // namespace tovin
