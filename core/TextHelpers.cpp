/*
 * Converts and compares text, mostly through ICU: lower-casing, UTF-8 and code page output, and
 * the sort keys that dictionary look-ups compare. The collator for sort keys is kept per thread,
 * while a code page converter is opened anew for each call. Lower-casing reads one table that is
 * built at first use and shared from then on. Smart pointers close the ICU objects, and a function
 * whose collator or converter cannot be opened answers with an empty string.
 */
#include "core/TextHelpers.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <memory>
#include <vector>

#include "core/KnownCodePages.h"
#include "platform/UserLocale.h"

namespace tovin {
namespace {

struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

CollatorPtr OpenCollator(std::uint32_t lcid) {
  char locale[ULOC_FULLNAME_CAPACITY] = "";
  UErrorCode status = U_ZERO_ERROR;
  uloc_getLocaleForLCID(lcid, locale, sizeof locale, &status);
  if (U_FAILURE(status)) locale[0] = '\0';
  // ICU functions return at once when handed a failure code, so the status is reset before each
  // new attempt.
  status = U_ZERO_ERROR;
  CollatorPtr collator(ucol_open(locale, &status));
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    collator.reset(ucol_open("", &status));
  }
  // Secondary strength ignores case but keeps accents: "Word" and "word" get the same key,
  // "resume" and "résumé" do not. Dictionary look-ups compare these bytes with keys stored in
  // files, so another strength would stop them matching.
  if (collator) ucol_setStrength(collator.get(), UCOL_SECONDARY);
  return collator;
}

// A dictionary asks for key after key in one locale, so the last collator is kept.
UCollator* CollatorFor(std::uint32_t lcid) {
  thread_local std::uint32_t openLcid = 0;
  thread_local CollatorPtr collator;
  // The test for a null collator covers the first call on a thread and retries after a failed
  // open. Replacing the collator closes the old one, so a returned pointer holds only until this
  // thread asks for another locale.
  if (!collator || openLcid != lcid) {
    collator = OpenCollator(lcid);
    openLcid = lcid;
  }
  return collator.get();
}

ConverterPtr OpenConverter(int codePageNumber) {
  const KnownCodePage* known = FindKnownCodePage(codePageNumber);
  if (!known) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(known->icuName, &status));
  if (U_FAILURE(status)) return nullptr;
  // Without this, ICU would write the code page's own substitution character, often a control
  // character, for what it cannot encode.
  ucnv_setSubstChars(converter.get(), "?", 1, &status);
  return converter;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // For example U+20AC gives 0xE2 from its top four bits, 0x82 from the middle six and 0xAC from
    // the last six.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u16string CollapseSpaces(std::u16string_view text, std::size_t max) {
  std::u16string out;
  // A gap is only remembered here and written when a later character follows, so leading and
  // trailing spaces vanish: "  a  b " gives "a b".
  bool gap = false;
  for (char16_t c : text) {
    if (out.size() >= max) break;
    if (c <= 0x20) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += u' ';
    gap = false;
    out += c;
  }
  return out;
}

bool EndsWithIgnoringCase(std::u16string_view name, std::u16string_view ending) {
  if (name.size() < ending.size()) return false;
  name = name.substr(name.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    char16_t c = name[i];
    // Only the name is folded, so an ASCII capital in the ending would never match. Letters
    // outside ASCII must be equal as they stand.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != ending[i]) return false;
  }
  return true;
}

namespace {

// Searching lower-cases whole books; a table of every code unit keeps that to one look-up each
// instead of a call into ICU.
const std::vector<char16_t>& LowerTable() {
  static const std::vector<char16_t> table = [] {
    std::vector<char16_t> units(0x10000);
    for (UChar32 unit = 0; unit <= 0xFFFF; ++unit) {
      const UChar32 mapped = u_tolower(unit);
      // A mapping outside the 16-bit range would need two units, so such a unit stays as it is and
      // offsets are kept. Surrogates map to themselves.
      units[static_cast<std::size_t>(unit)] =
          static_cast<char16_t>(mapped <= 0xFFFF ? mapped : unit);
    }
    return units;
  }();
  return table;
}

}  // namespace

std::u16string ToLower(std::u16string_view text) {
  const std::vector<char16_t>& table = LowerTable();
  std::u16string lower(text);
  for (char16_t& unit : lower) unit = table[unit];
  return lower;
}

char16_t ToLower(char16_t unit) { return LowerTable()[unit]; }

std::string SortKey(std::uint32_t lcid, std::u16string_view text) {
  UCollator* collator = CollatorFor(lcid);
  if (!collator) return {};
  const auto length = static_cast<int32_t>(text.size());
  std::string key(text.size() * 4 + 16, '\0');
  auto* buffer = reinterpret_cast<uint8_t*>(key.data());
  int32_t needed =
      ucol_getSortKey(collator, text.data(), length, buffer, static_cast<int32_t>(key.size()));
  // The first buffer is a guess that usually suffices. ICU returns the full length even when the
  // key does not fit, so a second call with exactly that size completes it.
  if (needed > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(needed));
    buffer = reinterpret_cast<uint8_t*>(key.data());
    needed = ucol_getSortKey(collator, text.data(), length, buffer, needed);
  }
  // The length ICU reports counts the terminating zero, which is dropped here; 0 means failure and
  // gives an empty key.
  key.resize(needed > 0 ? static_cast<std::size_t>(needed - 1) : 0);
  return key;
}

std::string EncodeUtf8(std::u16string_view text) {
  std::string out;
  // Three bytes per unit is the most needed, since a surrogate pair takes four bytes for two
  // units.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The second unit is consumed
      // here so that it is not encoded again.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string FromWide(int codePageNumber, std::u16string_view text) {
  ConverterPtr converter = OpenConverter(codePageNumber);
  if (!converter || text.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  // The macro gives ICU's upper bound for the output, so one conversion call is enough.
  std::string out(static_cast<std::size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(
                      text.size(), ucnv_getMaxCharSize(converter.get()))),
                  '\0');
  int32_t length = ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()),
                                   text.data(), static_cast<int32_t>(text.size()), &status);
  out.resize(U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING
                 ? static_cast<std::size_t>(length)
                 : 0);
  return out;
}

std::string ToAnsi(std::u16string_view text) {
  return FromWide(UserLocale::Default().ansiCodePage, text);
}

bool IsKnownLcid(std::uint32_t lcid) {
  char name[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  return uloc_getLocaleForLCID(lcid, name, sizeof name, &status) > 0 && U_SUCCESS(status);
}

}  // namespace tovin
