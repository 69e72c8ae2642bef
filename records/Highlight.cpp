/*
 * Turns highlights into the strings the settings hold and back. Format and Parse are a pair over
 * one comma-separated layout, so a change to the field order or to the colour names has to be made
 * on both sides; Key builds the value name from the fields that identify a highlight. Parse gives
 * nothing for malformed numbers or missing commas, but an unknown colour does not fail it.
 */
#include "records/Highlight.h"

#include <array>

#include "platform/Format.h"
#include "records/NumberReader.h"

namespace tovin {

namespace {

// Indexed by the HighlightColour value, so the order must match the enum; lower case is required
// because ParseHighlightColour folds only its argument.
constexpr std::array<std::u16string_view, kHighlightColourCount> kColourNames = {
    u"yellow", u"green", u"blue", u"pink", u"underline"};

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

// Each number needs a comma after it, the third too, since another field always follows a position
// in the stored data.
std::optional<FilePos> ReadPosition(NumberReader& reader) {
  std::optional<std::int32_t> para = reader.Int();
  if (!para || !reader.Comma()) return std::nullopt;
  std::optional<std::int32_t> offset = reader.Int();
  if (!offset || !reader.Comma()) return std::nullopt;
  std::optional<std::int32_t> body = reader.Int();
  if (!body || !reader.Comma()) return std::nullopt;
  return FilePos{*para, *offset, *body};
}

std::u16string PositionText(const FilePos& pos) {
  return FormatText(u"%d,%d,%d", {pos.para, pos.offset, pos.body});
}

std::u16string StampText(std::uint64_t stamp) {
  const std::string digits = std::to_string(stamp);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string_view HighlightColourName(HighlightColour colour) {
  const int index = static_cast<int>(colour);
  // A value outside the enum is named yellow rather than read past the table.
  return index >= 0 && index < kHighlightColourCount ? kColourNames[static_cast<std::size_t>(index)]
                                                     : kColourNames[0];
}

std::optional<HighlightColour> ParseHighlightColour(std::u16string_view name) {
  for (int i = 0; i < kHighlightColourCount; ++i) {
    const std::u16string_view known = kColourNames[static_cast<std::size_t>(i)];
    if (known.size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k) same = LowerAscii(name[k]) == known[k];
    if (same) return static_cast<HighlightColour>(i);
  }
  return std::nullopt;
}

std::u16string Highlight::Key() const {
  return PositionText(start) + u";" + PositionText(end) + u";" + StampText(created);
}

std::u16string Highlight::Format() const {
  std::u16string data = PositionText(start) + u"," + PositionText(end) + u",";
  data.append(HighlightColourName(colour)).append(u",").append(StampText(created)).append(u",");
  return data + note;
}

std::optional<Highlight> Highlight::Parse(std::u16string_view data) {
  NumberReader reader(data);
  Highlight highlight;
  std::optional<FilePos> start = ReadPosition(reader);
  if (!start) return std::nullopt;
  std::optional<FilePos> end = ReadPosition(reader);
  if (!end) return std::nullopt;
  std::u16string_view rest = reader.Rest();
  const std::size_t comma = rest.find(u',');
  if (comma == std::u16string_view::npos) return std::nullopt;
  highlight.colour = ParseHighlightColour(rest.substr(0, comma)).value_or(HighlightColour::Yellow);
  // The note is whatever follows the stamp's comma, so it may hold commas:
  // "3,10,1,3,25,1,green,500,a, b" gives created 500 and note "a, b".
  NumberReader stamp(rest.substr(comma + 1));
  std::optional<std::int64_t> created = stamp.Number();
  if (!created || *created < 0 || !stamp.Comma()) return std::nullopt;
  highlight.start = *start;
  highlight.end = *end;
  highlight.created = static_cast<std::uint64_t>(*created);
  highlight.note = stamp.Rest();
  return highlight;
}

}  // namespace tovin
