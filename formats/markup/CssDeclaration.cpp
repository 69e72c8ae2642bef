#include "formats/markup/CssDeclaration.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

#include "core/TableCell.h"
#include "formats/markup/CssText.h"

namespace tovin::css {
namespace {

constexpr int kMaxLength = 500;  // the most a paragraph indent can be, 1/25 inch

// A length in inches; none when the text is no length. An em is taken as a sixth of an inch and
// a percentage of a five-inch column.
std::optional<double> Inches(std::string_view text) {
  double number = 0;
  const char* end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc{} || !std::isfinite(number)) return std::nullopt;
  std::string_view unit(rest, static_cast<std::size_t>(end - rest));
  struct Unit {
    std::string_view name;
    double perInch;
  };
  static constexpr Unit kUnits[] = {{"em", 6}, {"rem", 6}, {"ex", 12},   {"px", 96},   {"pt", 72},
                                    {"pc", 6}, {"in", 1},  {"cm", 2.54}, {"mm", 25.4}, {"%", 20}};
  if (unit.empty()) {
    if (number != 0) return std::nullopt;
    return 0.0;
  }
  auto found = std::find_if(std::begin(kUnits), std::end(kUnits),
                            [&](const Unit& u) { return u.name == unit; });
  if (found == std::end(kUnits)) return std::nullopt;
  return number / found->perInch;
}

// A length in 1/25 inch, within what an indent can be; kInherit when the text is none.
int Length(std::string_view text) {
  if (text == "auto") return 0;
  const std::optional<double> inches = Inches(text);
  if (!inches) return kInherit;
  return static_cast<int>(std::clamp(std::lround(*inches * 25), 0L, static_cast<long>(kMaxLength)));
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

// What a border declaration says of its lines' style: 1 solid, 2 double, 3 dotted, 4 dashed (the
// styles of relief drawn solid), 0 none (a style of none or a width of 0), unsaid otherwise, as a
// border without a style draws none only by default.
int BorderOf(std::string_view value) {
  int said = kInherit;
  std::size_t i = 0;
  for (std::string_view word; !(word = NextWord(value, i)).empty();) {
    double number = 1;
    std::from_chars(word.data(), word.data() + word.size(), number);
    if (word == "none" || word == "hidden" || number == 0) return 0;
    if (const int style = Keyword(word, {{"solid", 1},
                                         {"double", 2},
                                         {"dotted", 3},
                                         {"dashed", 4},
                                         {"groove", 1},
                                         {"ridge", 1},
                                         {"inset", 1},
                                         {"outset", 1}});
        style != kInherit)
      said = style;
  }
  return said;
}

// The most pixels a line of a cell's border is wide.
constexpr int kMaxBorderWidth = 16;

// The width in pixels a border declaration's words say: thin 1, medium 3, thick 5 or a length;
// for a shorthand that says a style and no width, medium, as it resets the width; else unsaid.
int BorderWidthOf(std::string_view value, bool shorthand) {
  std::size_t i = 0;
  for (std::string_view word; !(word = NextWord(value, i)).empty();) {
    if (const int named = Keyword(word, {{"thin", 1}, {"medium", 3}, {"thick", 5}});
        named != kInherit)
      return named;
    const std::optional<double> inches = Inches(word);
    if (!inches) continue;
    const double pixels = *inches * 96;
    // A line narrower than a pixel is still drawn, as one.
    return pixels > 0 ? std::clamp(static_cast<int>(std::lround(std::max(pixels, 1.0))), 1,
                                   kMaxBorderWidth)
                      : 0;
  }
  return shorthand && BorderOf(value) > 0 ? 3 : kInherit;
}

// The most pixels between the cells of a table with separate borders.
constexpr int kMaxSpacing = 32;

// Pixels of a border-spacing length; unsaid when it is none.
int Spacing(std::string_view word) {
  const std::optional<double> inches = Inches(word);
  if (!inches) return kInherit;
  return std::clamp(static_cast<int>(std::lround(*inches * 96)), 0, kMaxSpacing);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The colour a declaration's words say, as kLineColourSaid | 0xRRGGBB; unsaid when none.
int ColourOf(std::string_view value) {
  if (const std::size_t rgb = value.find("rgb"); rgb != std::string_view::npos) {
    const std::size_t open = value.find('(', rgb);
    if (open == std::string_view::npos) return kInherit;
    int parts[3] = {0, 0, 0};
    const char* at = value.data() + open + 1;
    const char* end = value.data() + value.size();
    for (int& part : parts) {
      while (at < end && (*at == ' ' || *at == ',')) ++at;
      double number = 0;
      auto [rest, error] = std::from_chars(at, end, number);
      if (error != std::errc{} || !std::isfinite(number)) return kInherit;
      if (rest < end && *rest == '%') number = number * 255 / 100;
      part = static_cast<int>(std::clamp(number, 0.0, 255.0));
      at = rest + (rest < end && *rest == '%' ? 1 : 0);
    }
    return static_cast<int>(kLineColourSaid) | parts[0] << 16 | parts[1] << 8 | parts[2];
  }
  static constexpr std::pair<std::string_view, int> kNames[] = {
      {"black", 0x000000},  {"white", 0xFFFFFF}, {"gray", 0x808080},   {"grey", 0x808080},
      {"silver", 0xC0C0C0}, {"red", 0xFF0000},   {"maroon", 0x800000}, {"green", 0x008000},
      {"lime", 0x00FF00},   {"blue", 0x0000FF},  {"navy", 0x000080},   {"olive", 0x808000},
      {"purple", 0x800080}, {"teal", 0x008080},  {"aqua", 0x00FFFF},   {"fuchsia", 0xFF00FF},
      {"yellow", 0xFFFF00}, {"orange", 0xFFA500}};
  std::size_t i = 0;
  for (std::string_view word; !(word = NextWord(value, i)).empty();) {
    if (word.front() == '#' && (word.size() == 4 || word.size() == 7)) {
      int rgb = 0;
      for (char c : word.substr(1)) {
        const int digit = HexDigit(c);
        if (digit < 0) return kInherit;
        rgb = rgb << (word.size() == 4 ? 8 : 4) | digit * (word.size() == 4 ? 17 : 1);
      }
      return static_cast<int>(kLineColourSaid) | rgb;
    }
    for (const auto& [name, rgb] : kNames)
      if (word == name) return static_cast<int>(kLineColourSaid) | rgb;
  }
  return kInherit;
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
  static constexpr CssProperty kWidths[] = {
      CssProperty::BorderTopWidth, CssProperty::BorderRightWidth, CssProperty::BorderBottomWidth,
      CssProperty::BorderLeftWidth};
  static constexpr std::string_view kSideNames[] = {"border-top", "border-right", "border-bottom",
                                                    "border-left"};
  static constexpr std::string_view kStyleNames[] = {"border-top-style", "border-right-style",
                                                     "border-bottom-style", "border-left-style"};
  static constexpr std::string_view kWidthNames[] = {"border-top-width", "border-right-width",
                                                     "border-bottom-width", "border-left-width"};
  static constexpr std::string_view kColourNames[] = {"border-top-color", "border-right-color",
                                                      "border-bottom-color", "border-left-color"};
  // A shorthand of one side or all: its style, width and colour.
  auto shorthand = [&](std::size_t side, std::string_view text) {
    set(kSides[side], BorderOf(text));
    set(kWidths[side], BorderWidthOf(text, true));
    set(CssProperty::BorderColour, ColourOf(text));
  };
  static constexpr CssProperty kPaddings[] = {CssProperty::PaddingTop, CssProperty::PaddingRight,
                                              CssProperty::PaddingBottom, CssProperty::PaddingLeft};
  static constexpr std::string_view kPaddingNames[] = {"padding-top", "padding-right",
                                                       "padding-bottom", "padding-left"};
  // The side each word of a shorthand of one to four words gives, for top, right, bottom, left.
  static constexpr std::size_t kWordOf[4][4] = {
      {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
  if (name == "border") {
    for (std::size_t k = 0; k < 4; ++k) shorthand(k, value);
  } else if (name == "border-style" || name == "border-width") {
    // Top, right, bottom and left, as the margin shorthand gives them.
    const std::vector<std::string_view> words = Words(value);
    if (words.empty() || words.size() > 4) return;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::string_view word = words[kWordOf[words.size() - 1][k]];
      if (name == "border-width") set(kWidths[k], BorderWidthOf(word, false));
      // A width of 0 draws no line, whatever the style.
      set(kSides[k], BorderOf(word));
    }
  } else if (name == "border-collapse") {
    set(CssProperty::BorderCollapse, Keyword(value, {{"collapse", 0}, {"separate", 1}}));
  } else if (name == "border-spacing") {
    const std::vector<std::string_view> words = Words(value);
    if (words.empty() || words.size() > 2) return;
    set(CssProperty::SpacingAcross, Spacing(words[0]));
    set(CssProperty::SpacingDown, Spacing(words.back()));
  } else if (name == "border-color") {
    // One colour a cell: the first the declaration gives.
    set(CssProperty::BorderColour, ColourOf(value));
  } else if (name == "padding") {
    // Top, right, bottom and left, as the margin shorthand gives them.
    const std::vector<std::string_view> words = Words(value);
    if (words.empty() || words.size() > 4) return;
    for (std::size_t k = 0; k < 4; ++k)
      set(kPaddings[k], Length(words[kWordOf[words.size() - 1][k]]));
  } else if (name == "width") {
    set(CssProperty::Width, WidthOf(value));
  } else {
    for (std::size_t k = 0; k < 4; ++k) {
      if (name == kSideNames[k]) shorthand(k, value);
      if (name == kStyleNames[k]) set(kSides[k], BorderOf(value));
      if (name == kWidthNames[k]) {
        set(kWidths[k], BorderWidthOf(value, false));
        if (BorderWidthOf(value, false) == 0) set(kSides[k], 0);
      }
      if (name == kColourNames[k]) set(CssProperty::BorderColour, ColourOf(value));
      if (name == kPaddingNames[k]) set(kPaddings[k], Length(value));
    }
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
