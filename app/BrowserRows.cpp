/*
 * Turns a file's size and name into what its row shows. SizeText picks a unit and a number of
 * decimals by range and builds the text through Printed or Whole. KindOfFile matches the name
 * against a table of endings, and treats ".zip" apart because its meaning depends on where the
 * file lies.
 */
#include "app/BrowserRows.h"

#include <charconv>

#include "core/TextHelpers.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr double kKilo = 1024.0;
constexpr double kMega = 1048576.0;
constexpr double kGiga = 1073741824.0;

// Fixed-point digits whatever the user's locale says of decimal points.
std::u16string Printed(double value, int decimals, char16_t unit) {
  // Large enough because SizeText passes only quotients below 100 with one or two decimals, at
  // most "100.0" after rounding.
  char text[40];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return FromUtf8(std::string_view(text, static_cast<std::size_t>(end - text))) + unit;
}

std::u16string Whole(std::uint64_t value) { return FromUtf8(std::to_string(value)); }

}  // namespace

// A unit gives way to the next at 1000 of it, not 1024, so the number keeps to three digits up to
// the last unit: 1000 bytes are 1000 / 1024 = "0.98k", and 1024000 bytes are "0.98m". From 100
// units on the division drops the fraction, so 103423 bytes show as "100k".
std::u16string SizeText(std::uint64_t n) {
  const auto value = static_cast<double>(n);
  if (n < 1000) return Whole(n);
  if (n < 10240) return Printed(value / kKilo, 2, u'k');
  if (n < 102400) return Printed(value / kKilo, 1, u'k');
  if (n < 1024000) return Whole(n / 1024) + u"k";
  if (n < 10485760) return Printed(value / kMega, 2, u'm');
  if (n < 104857600) return Printed(value / kMega, 1, u'm');
  if (n < 1048576000) return Whole(n / 1048576) + u"m";
  if (n < 10737418240ull) return Printed(value / kGiga, 2, u'g');
  if (n < 107374182400ull) return Printed(value / kGiga, 1, u'g');
  return Whole(n / 1073741824ull) + u"g";
}

FileKind KindOfFile(std::u16string_view name, bool insideArchive) {
  struct Ending {
    std::u16string_view text;
    FileKind kind;
  };
  // Each ending has its only dot in front, so none is the tail of another and the order of the
  // table does not matter.
  static constexpr Ending kEndings[] = {
      {u".txt", {kImageTextPage, true}},  {u".xml", {kImageTextPage, true}},
      {u".prc", {kImageTextPage, true}},  {u".pdb", {kImageTextPage, true}},
      {u".fb2", {kImageTextPage, true}},  {u".dic", {kImageTextPage, true}},
      {u".tcr", {kImageOtherFile, true}}, {u".epub", {kImageOpenBook, true}},
      {u".png", {kImagePicture, true}},   {u".jpg", {kImagePicture, true}},
      {u".jpeg", {kImagePicture, true}},  {u".html", {kImageOpenBook, true}},
      {u".htm", {kImageOpenBook, true}},  {u".xhtml", {kImageOpenBook, true}},
      {u".mobi", {kImageOpenBook, true}}, {u".azw3", {kImageOpenBook, true}},
      {u".azw", {kImageOpenBook, true}},
  };
  if (name.size() <= 4) return {};
  for (const Ending& ending : kEndings)
    // An ending needs a name longer than itself.
    if (name.size() > ending.text.size() && EndsWithIgnoringCase(name, ending.text))
      return ending.kind;
  if (!insideArchive && EndsWithIgnoringCase(name, u".zip")) return {kImageZippedFolder, true};
  return {};
}

}  // namespace tovin
