#include "formats/markup/CssDeclaration.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <vector>

#include "formats/markup/CssText.h"

namespace tovin::css {
namespace {

constexpr int kMaxLength = 500;  // the most a paragraph indent can be, 1/25 inch

// A length in 1/25 inch, within what an indent can be; kInherit when the text is none. An em is
// taken as a sixth of an inch and a percentage of a five-inch column.
int Length(std::string_view text) {
  if (text == "auto") return 0;
  double number = 0;
  const char* end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc{} || !std::isfinite(number)) return kInherit;
  std::string_view unit(rest, static_cast<std::size_t>(end - rest));
  struct Unit {
    std::string_view name;
    double perInch;
  };
  static constexpr Unit kUnits[] = {{"em", 6}, {"rem", 6}, {"ex", 12},   {"px", 96},   {"pt", 72},
                                    {"pc", 6}, {"in", 1},  {"cm", 2.54}, {"mm", 25.4}, {"%", 20}};
  double inches = 0;
  if (unit.empty()) {
    if (number != 0) return kInherit;
  } else {
    auto found = std::find_if(std::begin(kUnits), std::end(kUnits),
                              [&](const Unit& u) { return u.name == unit; });
    if (found == std::end(kUnits)) return kInherit;
    inches = number / found->perInch;
  }
  return static_cast<int>(std::clamp(std::lround(inches * 25), 0L, static_cast<long>(kMaxLength)));
}

int Keyword(std::string_view value, std::initializer_list<std::pair<std::string_view, int>> table) {
  for (const auto& [name, code] : table)
    if (value == name) return code;
  return kInherit;
}

int PageBreak(std::string_view value) {
  return Keyword(value, {{"always", 1},
                         {"page", 1},
                         {"left", 1},
                         {"right", 1},
                         {"recto", 1},
                         {"verso", 1},
                         {"avoid", 2},
                         {"auto", 0},
                         {"avoid-page", 2}});
}

int ListStyleType(std::string_view value) {
  auto code = [](ListStyle style) { return static_cast<int>(style); };
  return Keyword(value, {{"decimal", code(ListStyle::Decimal)},
                         {"lower-alpha", code(ListStyle::LowerAlpha)},
                         {"lower-latin", code(ListStyle::LowerAlpha)},
                         {"upper-alpha", code(ListStyle::UpperAlpha)},
                         {"upper-latin", code(ListStyle::UpperAlpha)},
                         {"lower-roman", code(ListStyle::LowerRoman)},
                         {"upper-roman", code(ListStyle::UpperRoman)},
                         {"disc", code(ListStyle::Disc)},
                         {"circle", code(ListStyle::Circle)},
                         {"square", code(ListStyle::Square)},
                         {"none", code(ListStyle::None)}});
}

// The type the list-style shorthand sets: its type word, else none when it says none, else the
// disc a shorthand resets the type to; unsaid when a word is no type, position or image.
int ListStyleShorthand(std::string_view value) {
  int type = kInherit;
  bool none = false;
  bool said = false;
  std::size_t i = 0;
  for (std::string_view word; !(word = NextWord(value, i)).empty(); said = true) {
    if (word.starts_with("url(")) {
      while (!word.ends_with(')') && !(word = NextWord(value, i)).empty()) {
      }
    } else if (word == "none") {
      none = true;
    } else if (word != "inside" && word != "outside") {
      if (type != kInherit || (type = ListStyleType(word)) == kInherit) return kInherit;
    }
  }
  if (!said || type != kInherit) return type;
  return static_cast<int>(none ? ListStyle::None : ListStyle::Disc);
}

int FontWeight(std::string_view value) {
  int number = 0;
  auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error == std::errc{} && rest == value.data() + value.size()) return number >= 600 ? 1 : 0;
  return Keyword(value, {{"bold", 1}, {"bolder", 1}, {"normal", 0}, {"lighter", 0}});
}

int TextDecoration(std::string_view value) {
  std::size_t i = 0;
  for (std::string_view word; !(word = NextWord(value, i)).empty();) {
    if (word == "line-through") return 1;
    if (word == "none") return 0;
  }
  return kInherit;
}

// Whether the first family of a font-family list that says anything is a monospace one: the
// generic name or a face known to be one.
int FontFamily(std::string_view value) {
  static constexpr std::string_view kMonospace[] = {
      "monospace", "courier",      "courier new",      "consolas",       "menlo",
      "monaco",    "ui-monospace", "dejavu sans mono", "liberation mono"};
  std::size_t start = 0;
  while (start < value.size()) {
    std::size_t comma = std::min(value.find(',', start), value.size());
    std::string_view family = Trim(value.substr(start, comma - start));
    if (family.size() >= 2 && (family.front() == '"' || family.front() == '\'') &&
        family.back() == family.front())
      family = Trim(family.substr(1, family.size() - 2));
    if (std::find(std::begin(kMonospace), std::end(kMonospace), family) != std::end(kMonospace) ||
        family.ends_with(" mono"))
      return 1;
    if (family == "serif" || family == "sans-serif" || family == "cursive" || family == "fantasy")
      return 0;
    start = comma + 1;
  }
  return kInherit;
}

// What a border declaration says of its lines: 1 drawn (a style that draws), 0 none (a style of
// none or a width of 0), unsaid otherwise, as a border without a style draws none only by default.
int BorderOf(std::string_view value) {
  int said = kInherit;
  std::size_t i = 0;
  for (std::string_view word; !(word = NextWord(value, i)).empty();) {
    double number = 1;
    std::from_chars(word.data(), word.data() + word.size(), number);
    if (word == "none" || word == "hidden" || number == 0) return 0;
    if (Keyword(word, {{"solid", 1},
                       {"dotted", 1},
                       {"dashed", 1},
                       {"double", 1},
                       {"groove", 1},
                       {"ridge", 1},
                       {"inset", 1},
                       {"outset", 1}}) == 1)
      said = 1;
  }
  return said;
}

// A width: a percentage as its negative, a length in 1/25 inch; 0 for auto.
int WidthOf(std::string_view value) {
  if (value.ends_with('%')) {
    int percent = 0;
    auto [rest, error] = std::from_chars(value.data(), value.data() + value.size() - 1, percent);
    if (error != std::errc{} || rest != value.data() + value.size() - 1) return kInherit;
    return -std::clamp(percent, 0, 100);
  }
  return Length(value);
}

// The declarations of a table cell's borders and padding, and of a width.
template <typename Set>
void DeclareTable(std::string_view name, std::string_view value, Set& set) {
  static constexpr CssProperty kSides[] = {CssProperty::BorderTop, CssProperty::BorderRight,
                                           CssProperty::BorderBottom, CssProperty::BorderLeft};
  static constexpr std::string_view kSideNames[] = {"border-top", "border-right", "border-bottom",
                                                    "border-left"};
  if (name == "border") {
    for (CssProperty side : kSides) set(side, BorderOf(value));
  } else if (name == "border-style" || name == "border-width") {
    // Top, right, bottom and left, as the margin shorthand gives them.
    const std::vector<std::string_view> words = Words(value);
    if (words.empty() || words.size() > 4) return;
    static constexpr std::size_t kWordOf[4][4] = {
        {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    for (std::size_t k = 0; k < 4; ++k)
      set(kSides[k], BorderOf(words[kWordOf[words.size() - 1][k]]));
  } else if (name == "padding") {
    const std::vector<std::string_view> words = Words(value);
    if (words.empty() || words.size() > 4) return;
    set(CssProperty::Padding, Length(words[words.size() > 1 ? 1 : 0]));
  } else if (name == "padding-left" || name == "padding-right") {
    set(CssProperty::Padding, Length(value));
  } else if (name == "width") {
    set(CssProperty::Width, WidthOf(value));
  } else {
    for (std::size_t k = 0; k < 4; ++k)
      if (name == kSideNames[k]) set(kSides[k], BorderOf(value));
  }
}

}  // namespace

void Declare(std::string_view name, std::string_view value, std::uint64_t rank,
             CssDeclarations& into) {
  auto set = [&](CssProperty property, int code) {
    auto k = static_cast<std::size_t>(property);
    if (code == kInherit || rank < into.rank[k]) return;
    into.style.values[k] = code;
    into.rank[k] = rank;
  };
  if (name == "text-align") {
    set(CssProperty::Align,
        Keyword(
            value,
            {{"left", 0}, {"start", 0}, {"right", 1}, {"end", 1}, {"center", 2}, {"justify", 4}}));
  } else if (name == "direction") {
    set(CssProperty::Direction, Keyword(value, {{"ltr", 0}, {"rtl", 1}}));
  } else if (name == "font-weight") {
    set(CssProperty::Bold, FontWeight(value));
  } else if (name == "font-style") {
    set(CssProperty::Italic, Keyword(value, {{"italic", 1}, {"oblique", 1}, {"normal", 0}}));
  } else if (name == "text-indent") {
    set(CssProperty::TextIndent, Length(value));
  } else if (name == "margin-left") {
    set(CssProperty::MarginLeft, Length(value));
  } else if (name == "margin-right") {
    set(CssProperty::MarginRight, Length(value));
  } else if (name == "margin") {
    std::vector<std::string_view> sides = Words(value);
    if (sides.empty() || sides.size() > 4) return;
    set(CssProperty::MarginRight, Length(sides[sides.size() > 1 ? 1 : 0]));
    set(CssProperty::MarginLeft, Length(sides[sides.size() == 4 ? 3 : sides.size() > 1 ? 1 : 0]));
    set(CssProperty::MarginTop, Length(sides[0]));
    set(CssProperty::MarginBottom, Length(sides[sides.size() > 2 ? 2 : 0]));
  } else if (name == "margin-top") {
    set(CssProperty::MarginTop, Length(value));
  } else if (name == "margin-bottom") {
    set(CssProperty::MarginBottom, Length(value));
  } else if (name == "vertical-align") {
    // The inline looks and a table's cells read the one declaration, each its own words.
    set(CssProperty::VerticalAlign, Keyword(value, {{"baseline", 0}, {"super", 1}, {"sub", 2}}));
    set(CssProperty::CellAlign, Keyword(value, {{"top", 0},
                                                {"text-top", 0},
                                                {"baseline", 0},
                                                {"middle", 1},
                                                {"bottom", 2},
                                                {"text-bottom", 2},
                                                {"inherit", 3}}));
  } else if (name == "text-decoration" || name == "text-decoration-line") {
    set(CssProperty::Strike, TextDecoration(value));
  } else if (name == "font-family") {
    set(CssProperty::Monospace, FontFamily(value));
  } else if (name == "font-variant" || name == "font-variant-caps") {
    set(CssProperty::SmallCaps, Keyword(value, {{"small-caps", 1}, {"normal", 0}}));
  } else if (name == "display") {
    set(CssProperty::Hidden, value == "none" ? 1 : 0);
  } else if (name == "visibility") {
    set(CssProperty::Visibility, Keyword(value, {{"visible", 0}, {"hidden", 1}, {"collapse", 1}}));
  } else if (name == "list-style-type") {
    set(CssProperty::ListStyle, ListStyleType(value));
  } else if (name == "list-style") {
    set(CssProperty::ListStyle, ListStyleShorthand(value));
  } else if (name == "page-break-before" || name == "break-before") {
    set(CssProperty::BreakBefore, PageBreak(value));
  } else if (name == "page-break-after" || name == "break-after") {
    set(CssProperty::BreakAfter, PageBreak(value));
  } else {
    DeclareTable(name, value, set);
  }
}

}  // namespace tovin::css
