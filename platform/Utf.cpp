/*
 * Converts between UTF-8 and UTF-16 in two ways. FromUtf8 and ToUtf8 hand the whole text to ICU
 * and lose what is malformed, while FromUtf8Bytes and ToUtf8Bytes walk it character by character
 * and carry stray bytes through as lone low surrogates. Displayable hides those in a copy, which
 * can no longer be turned back into the bytes.
 */
#include "platform/Utf.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tovin {

std::u16string FromUtf8(std::string_view text) {
  // UTF-16 never needs more units than UTF-8 has bytes. A result that fills the buffer exactly
  // only earns a warning, which U_SUCCESS accepts.
  std::u16string out(text.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  // A unit takes at most three bytes; a surrogate pair takes four for its two units.
  std::string out(text.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
  return out;
}

namespace {

constexpr char16_t kFirstKeptByte = 0xDC80;
constexpr char16_t kLastKeptByte = 0xDCFF;

bool IsKeptByte(UChar32 c) { return c >= kFirstKeptByte && c <= kLastKeptByte; }

}  // namespace

std::u16string FromUtf8Bytes(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      // Only the first byte is kept here; decoding goes on from the next one.
      out += static_cast<char16_t>(0xDC00 + s[start]);
      // U8_NEXT may have passed several bytes: in E2 82 41 this returns to 82, giving U+DCE2,
      // U+DC82 and "A".
      i = start + 1;
    } else if (U_IS_BMP(c)) {
      out += static_cast<char16_t>(c);
    } else {
      out += U16_LEAD(c);
      out += U16_TRAIL(c);
    }
  }
  return out;
}

std::string ToUtf8Bytes(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U16_NEXT(text.data(), i, length, c);
    if (IsKeptByte(c)) {
      out += static_cast<char>(c - 0xDC00);
      continue;
    }
    if (U_IS_SURROGATE(c)) c = 0xFFFD;
    std::uint8_t units[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(units, n, c);
    out.append(reinterpret_cast<const char*>(units), static_cast<std::size_t>(n));
  }
  return out;
}

std::u16string Displayable(std::u16string_view text) {
  std::u16string shown(text);
  // U+1F480 is the pair D83D DC80, whose second half looks like a kept byte; the unit before it
  // tells them apart.
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (IsKeptByte(shown[i]) && !(i > 0 && U16_IS_LEAD(shown[i - 1]))) shown[i] = 0xFFFD;
  return shown;
}

}  // namespace tovin
