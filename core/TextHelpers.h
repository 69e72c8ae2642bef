#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovin {

// The text lower-cased code unit by code unit (simple case mapping), so that offsets in the
// result are offsets in the text. Used by search.
std::u16string ToLower(std::u16string_view text);
char16_t ToLower(char16_t unit);

// The text with its runs of spaces, tabs and line breaks (code units up to U+0020) made single
// spaces and its ends trimmed, cut at max code units.
std::u16string CollapseSpaces(std::u16string_view text, std::size_t max = std::u16string::npos);

// Whether name ends with ending (given in lower case), ASCII letters in either case: how file
// names are known by their extensions.
bool EndsWithIgnoringCase(std::u16string_view name, std::u16string_view ending);

// The case-insensitive sort key bytes of the text in the locale of the LCID (the root locale
// when ICU knows no locale for it), without the terminating zero byte. Keys compare bytewise
// in dictionary order, and are the same on every machine.
std::string SortKey(std::uint32_t lcid, std::u16string_view text);

// UTF-8 bytes of the text: a valid surrogate pair gives one four-byte sequence, any other unit
// (a lone surrogate too) its one-, two- or three-byte form.
std::string EncodeUtf8(std::u16string_view text);
// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t c);

// The text in the code page of the number; characters the code page lacks become "?". Empty
// for a code page this machine does not know.
std::string FromWide(int codePageNumber, std::u16string_view text);

// The text in the system's ANSI code page (1251 or 1252, see UserLocale).
std::string ToAnsi(std::u16string_view text);

// Whether ICU knows a locale for the Windows locale number.
bool IsKnownLcid(std::uint32_t lcid);

}  // namespace tovin
