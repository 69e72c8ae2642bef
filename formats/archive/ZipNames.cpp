/*
 * Turns the stored bytes of ZIP member names into UTF-16: ZipNameCodePage picks a code page from
 * the setting, the host byte and the user's locale, and DecodeZipName then uses that page for
 * names it does not take as UTF-8.
 */
#include "formats/archive/ZipNames.h"

#include "core/CodePages.h"
#include "core/EncodingDetection.h"
#include "formats/archive/ZipDirectory.h"
#include "platform/UserLocale.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr std::uint8_t kHostNtfs = 11;
constexpr std::uint8_t kHostKoi8 = 5;

}  // namespace

int ZipNameCodePage(std::u16string_view zipEncoding, std::uint8_t host) {
  if (!zipEncoding.empty()) {
    int named = FindCodePageByName(zipEncoding);
    if (named >= 0) return named;
  }
  const UserLocale& locale = UserLocale::Default();
  int chosen = -1;
  if (host == kHostNtfs)
    chosen = FindCodePage(locale.ansiCodePage);
  else if (host == kHostKoi8 && locale.ansiCodePage == 1251)
    chosen = FindCodePageByName(u"koi8-r");
  // Still -1 for other hosts, and also when a lookup above found no page.
  if (chosen < 0) chosen = FindCodePage(locale.oemCodePage);
  return chosen >= 0 ? chosen : DefaultCodePage();
}

std::u16string DecodeZipName(const std::string& bytes, std::uint16_t flags,
                             const ZipNameDecoding& decoding) {
  if ((flags & kZipFlagUtf8Name) || (decoding.unixUtf8 && IsUtf8Sample(bytes.data(), bytes.size())))
    return FromUtf8(bytes);
  // Counting first sizes the buffer; the second resize trims it to the units really written.
  std::u16string text(CountChars(decoding.codePage, bytes.data(), bytes.size()), u'\0');
  text.resize(
      ConvertToWide(decoding.codePage, bytes.data(), bytes.size(), text.data(), text.size()));
  return text;
}

}  // namespace tovin
