#include "formats/markup/StyleTable.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "formats/markup/RowParser.h"
#include "platform/Format.h"
#include "platform/LittleEndian.h"
#include "platform/Profile.h"
#include "resources/Resources.h"

namespace tovin {

namespace {

constexpr std::u16string_view kRowPattern =
    u"%S %-100,100,127d %c %c %c %0,8,127d %c %-100,100,127d %-100,100,127d %-100,100,127d %S %S";
constexpr std::size_t kMaxElementName = 84;

// Where each set comes from and where its overrides are kept.
struct SetSource {
  const char* resource;
  std::u16string_view section;
  std::u16string_view ns;
};

SetSource SourceOf(StyleSet set) {
  if (set == StyleSet::Xhtml) return {"xhtml_elements", u"XhtmlStyles", kXhtmlNamespace};
  return {"xml_elements", u"Styles", kFictionBookNamespace};
}

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view name) const {
    return std::hash<std::u16string_view>{}(name);
  }
};

struct Table {
  std::vector<ElementStyle> rows;
  std::unordered_map<std::u16string, int, NameHash, std::equal_to<>> names;
};

Table& TheTable(StyleSet set) {
  static Table tables[2];
  return tables[set == StyleSet::Xhtml ? 1 : 0];
}

std::uint8_t SwitchValue(char16_t c) { return c == u'+' ? 1 : c == u'-' ? 0 : kInherit; }

std::uint8_t AlignValue(char16_t c) {
  switch (c) {
    case u'C':
      return 2;
    case u'J':
      return 4;
    case u'R':
      return 1;
    default:
      return kInherit;
  }
}

int LetterFlags(std::u16string_view letters) {
  std::u16string_view known = kStyleLetters;
  int flags = 0;
  for (char16_t c : letters) {
    std::size_t bit = known.find(c);
    if (bit != std::u16string_view::npos) flags |= 1 << bit;
  }
  return flags;
}

// The looks column after the element list: "sup", "sub", "strike", "mono" and "caps" joined by
// commas; unknown words are ignored.
Attr LookBits(std::u16string_view words) {
  static constexpr struct {
    std::u16string_view word;
    Attr bit;
  } kLooks[] = {{u"sup", kAttrSuperscript},
                {u"sub", kAttrSubscript},
                {u"strike", kAttrStrike},
                {u"mono", kAttrMonospace},
                {u"caps", kAttrSmallCaps}};
  while (!words.empty() && (words[0] == u' ' || words[0] == u'\t')) words.remove_prefix(1);
  words = words.substr(0, words.find_first_of(u" \t"));
  Attr looks = 0;
  while (!words.empty()) {
    const std::size_t comma = words.find(u',');
    const std::u16string_view word = words.substr(0, comma);
    for (const auto& look : kLooks)
      if (word == look.word) looks |= look.bit;
    words = comma == std::u16string_view::npos ? std::u16string_view() : words.substr(comma + 1);
  }
  // A row that says both is raised.
  if (looks & kAttrSuperscript) looks &= ~kAttrSubscript;
  return looks;
}

void AddRow(Table& table, std::u16string_view ns, std::u16string_view line) {
  std::u16string name, letters, elements;
  int size = 0, colour = 0, left = 0, right = 0, first = 0;
  char16_t bold = 0, italic = 0, underline = 0, align = 0;
  const RowSlot slots[] = {&name,  &size, &bold,  &italic, &underline, &colour,
                           &align, &left, &right, &first,  &letters,   &elements};
  RowMatch match = ParseRow(line, kRowPattern, slots);
  if (match.result != 0 || match.fields != 12) return;

  ElementStyle style;
  for (char16_t& c : name)
    if (c == u'_') c = u' ';
  style.name = name;
  style.size = static_cast<std::int8_t>(size);
  style.bold = SwitchValue(bold);
  style.italic = SwitchValue(italic);
  style.underline = SwitchValue(underline);
  // 8 is read as the normal colour, which it draws as: the Styles dialog offers no 8.
  style.colour = static_cast<std::uint8_t>(colour == 8 ? 0 : colour);
  style.align = AlignValue(align);
  style.leftIndent = left;
  style.rightIndent = right;
  style.firstIndent = first;
  style.flags = LetterFlags(letters);
  style.looks = LookBits(line.substr(std::min(match.consumed, line.size())));

  int index = static_cast<int>(table.rows.size());
  std::u16string_view list = elements;
  while (!list.empty()) {
    std::size_t comma = list.find(u',');
    std::u16string_view element = list.substr(0, comma).substr(0, kMaxElementName);
    list = comma == std::u16string_view::npos ? std::u16string_view() : list.substr(comma + 1);
    if (element.empty()) continue;
    std::u16string bare(element);
    table.names[std::u16string(ns) + u"|" + bare] = index;
    table.names[u"|" + bare] = index;
    table.names[bare] = index;
  }
  table.rows.push_back(std::move(style));
}

// Exactly nine comma-separated integers, or nothing.
std::optional<std::vector<int>> ParseOverride(std::u16string_view text) {
  std::vector<int> numbers;
  std::size_t i = 0;
  while (true) {
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    std::size_t start = i;
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
      if (value < 1000000) value = value * 10 + (text[i] - u'0');
    if (i == start) return std::nullopt;
    numbers.push_back(static_cast<int>(negative ? -value : value));
    if (i == text.size()) break;
    if (text[i++] != u',') return std::nullopt;
  }
  if (numbers.size() != 9) return std::nullopt;
  return numbers;
}

bool IsSaved(const ElementStyle& style) { return !style.name.empty() && style.name[0] != u'*'; }

void ApplyOverride(ElementStyle& style, const std::vector<int>& v) {
  style.size = static_cast<std::int8_t>(v[0]);
  style.bold = static_cast<std::uint8_t>(v[1]);
  style.italic = static_cast<std::uint8_t>(v[2]);
  style.underline = static_cast<std::uint8_t>(v[3]);
  style.colour = static_cast<std::uint8_t>(v[4]);
  style.align = static_cast<std::uint8_t>(v[5]);
  style.leftIndent = v[6];
  style.rightIndent = v[7];
  style.firstIndent = v[8];
}

std::u16string ResourceText(StyleSet set) {
  return FromUtf16Le(FindResource(SourceOf(set).resource));
}

}  // namespace

void LoadStyles(StyleSet set) { LoadStyles(ResourceText(set), set); }

void LoadStyles(std::u16string_view text, StyleSet set) {
  Table& table = TheTable(set);
  const SetSource source = SourceOf(set);
  table.rows.assign(1, ElementStyle{});
  table.names.clear();
  if (!text.empty() && text[0] == u'\uFEFF') text.remove_prefix(1);
  while (!text.empty()) {
    std::size_t end = text.find_first_of(u"\r\n");
    std::u16string_view line = text.substr(0, end);
    text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end);
    while (!text.empty() && (text[0] == u'\r' || text[0] == u'\n')) text.remove_prefix(1);
    if (line.empty() || line[0] == u'\t' || line[0] == u' ' || line[0] == u'#') continue;
    AddRow(table, source.ns, line);
  }
  const Profile& profile = Profile::Application();
  for (ElementStyle& style : table.rows) {
    if (!IsSaved(style)) continue;
    if (auto numbers = ParseOverride(profile.GetString(source.section, style.name)))
      ApplyOverride(style, *numbers);
  }
}

void SaveStyles(StyleSet set) {
  const Profile& profile = Profile::Application();
  for (const ElementStyle& style : TheTable(set).rows) {
    if (!IsSaved(style)) continue;
    profile.WriteString(
        SourceOf(set).section, style.name,
        FormatText(u"%d,%d,%d,%d,%d,%d,%d,%d,%d",
                   {style.size, style.bold, style.italic, style.underline, style.colour,
                    style.align, style.leftIndent, style.rightIndent, style.firstIndent}));
  }
}

const ElementStyle& FindStyle(std::u16string_view elementName, StyleSet set) {
  const Table& table = TheTable(set);
  auto found = table.names.find(elementName);
  std::size_t index = found == table.names.end() ? 0 : static_cast<std::size_t>(found->second);
  if (index >= table.rows.size()) throw std::invalid_argument("element style out of range");
  return table.rows[index];
}

const std::vector<ElementStyle>& StyleRows(StyleSet set) { return TheTable(set).rows; }

bool StylesChanged(const std::vector<ElementStyle>& copy, StyleSet set) {
  std::vector<ElementStyle>& rows = TheTable(set).rows;
  bool changed = false;
  for (std::size_t k = 0; k < copy.size() && k < rows.size(); ++k) {
    if (copy[k] == rows[k]) continue;
    rows[k] = copy[k];
    changed = true;
  }
  return changed;
}

}  // namespace tovin
