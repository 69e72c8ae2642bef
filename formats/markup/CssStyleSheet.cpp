#include "formats/markup/CssStyleSheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tovin {

namespace {

constexpr std::uint64_t kImportant = std::uint64_t{1} << 62;
constexpr std::uint64_t kOrderMask = 0xFFFFFFFFu;
constexpr int kMaxLength = 500;  // the most a paragraph indent can be, 1/25 inch

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Past the comment or string that starts at i, or i itself when none does.
std::size_t SkipQuoted(std::string_view text, std::size_t i) {
  if (text.substr(i, 2) == "/*") {
    std::size_t end = text.find("*/", i + 2);
    return end == std::string_view::npos ? text.size() : end + 2;
  }
  char quote = text[i];
  if (quote != '"' && quote != '\'') return i;
  for (++i; i < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    else if (text[i] == quote || text[i] == '\n') return i + 1;
  }
  return text.size();
}

// The first of the stop characters from i that no comment or string holds; the size when none.
std::size_t FindStop(std::string_view text, std::size_t i, std::string_view stops) {
  while (i < text.size()) {
    std::size_t past = SkipQuoted(text, i);
    if (past != i) {
      i = past;
    } else if (text[i] == '\\') {
      i += 2;
    } else if (stops.find(text[i]) != std::string_view::npos) {
      return i;
    } else {
      ++i;
    }
  }
  return text.size();
}

// The brace that closes the block opened at open; the size when none does.
std::size_t MatchingBrace(std::string_view text, std::size_t open) {
  std::size_t depth = 0;
  for (std::size_t i = open; (i = FindStop(text, i, "{}")) < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    else if (--depth == 0) return i;
  }
  return text.size();
}

// The text without its comments.
std::string WithoutComments(std::string_view text) {
  std::string clean;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t past = SkipQuoted(text, i);
    if (past == i) {
      clean += text[i++];
      continue;
    }
    if (text[i] != '/') clean.append(text.substr(i, past - i));
    else clean += ' ';
    i = past;
  }
  return clean;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsName(std::string_view name) {
  return !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front())) &&
         std::all_of(name.begin(), name.end(), IsNameChar);
}

// The key of a selector this reader follows ("p", ".note", "p.note"); empty for any other.
std::string SelectorKey(std::string_view selector) {
  selector = Trim(selector);
  std::size_t dot = selector.find('.');
  std::string_view element = selector.substr(0, dot);
  std::string_view name = dot == std::string_view::npos ? std::string_view{} : selector.substr(dot + 1);
  if (!element.empty() && !IsName(element)) return {};
  if (dot != std::string_view::npos && !IsName(name)) return {};
  if (element.empty() && name.empty()) return {};
  std::string key = Lower(element);
  if (dot != std::string_view::npos) key.append(".").append(name);
  return key;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !IsSpace(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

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
  static constexpr Unit kUnits[] = {{"em", 6},   {"rem", 6},      {"ex", 12}, {"px", 96},
                                    {"pt", 72},  {"pc", 6},       {"in", 1},  {"cm", 2.54},
                                    {"mm", 25.4}, {"%", 20}};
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
  return Keyword(value, {{"always", 1}, {"page", 1}, {"left", 1}, {"right", 1}, {"recto", 1},
                         {"verso", 1}, {"avoid", 0}, {"auto", 0}, {"avoid-page", 0}});
}

int FontWeight(std::string_view value) {
  int number = 0;
  auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error == std::errc{} && rest == value.data() + value.size()) return number >= 600 ? 1 : 0;
  return Keyword(value, {{"bold", 1}, {"bolder", 1}, {"normal", 0}, {"lighter", 0}});
}

// Sets the properties one declaration says, with the rank given.
void Declare(std::string_view name, std::string_view value, std::uint64_t rank,
             CssDeclarations& into) {
  auto set = [&](CssProperty property, int code) {
    auto k = static_cast<std::size_t>(property);
    if (code == kInherit || rank < into.rank[k]) return;
    into.style.values[k] = code;
    into.rank[k] = rank;
  };
  if (name == "text-align") {
    set(CssProperty::Align, Keyword(value, {{"left", 0}, {"start", 0}, {"right", 1}, {"end", 1},
                                            {"center", 2}, {"justify", 4}}));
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
  } else if (name == "display") {
    set(CssProperty::Hidden, value == "none" ? 1 : 0);
  } else if (name == "page-break-before" || name == "break-before") {
    set(CssProperty::BreakBefore, PageBreak(value));
  } else if (name == "page-break-after" || name == "break-after") {
    set(CssProperty::BreakAfter, PageBreak(value));
  }
}

// Reads the declarations of a block; nested blocks and what they hold are skipped.
void ParseDeclarations(std::string_view block, std::uint32_t& order, CssDeclarations& into) {
  std::size_t i = 0;
  while (i < block.size()) {
    std::size_t end = FindStop(block, i, ";{");
    if (end < block.size() && block[end] == '{') {
      i = std::min(block.size(), MatchingBrace(block, end) + 1);
      i = std::min(block.size(), FindStop(block, i, ";") + 1);
      continue;
    }
    std::string declaration = WithoutComments(block.substr(i, end - i));
    i = end + 1;
    std::size_t colon = declaration.find(':');
    if (colon == std::string::npos) continue;
    std::string name = Lower(Trim(std::string_view(declaration).substr(0, colon)));
    std::string value = Lower(Trim(std::string_view(declaration).substr(colon + 1)));
    std::uint64_t declared = order++;
    if (std::size_t bang = value.rfind('!'); bang != std::string::npos) {
      if (Trim(std::string_view(value).substr(bang + 1)) != "important") continue;
      declared |= kImportant;
      value = std::string(Trim(std::string_view(value).substr(0, bang)));
    }
    Declare(name, value, declared, into);
  }
}

}  // namespace

CssStyleSheet::CssStyleSheet(std::string_view text) {
  text = text.substr(0, kMaxBytes);
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size()) break;
    std::size_t past = SkipQuoted(text, i);
    if (past != i && text[i] == '/') {
      i = past;
      continue;
    }
    if (text[i] == '}' || text[i] == ';') {  // stray: skipped
      ++i;
      continue;
    }
    bool atRule = text[i] == '@';
    std::size_t open = FindStop(text, i, atRule ? ";{" : "{");
    if (open >= text.size()) break;
    if (text[open] == ';') {
      i = open + 1;
      continue;
    }
    std::size_t close = MatchingBrace(text, open);
    if (!atRule) AddRule(text.substr(i, open - i), text.substr(open + 1, close - open - 1));
    i = close + 1;
  }
}

void CssStyleSheet::AddRule(std::string_view selectors, std::string_view block) {
  CssDeclarations declarations;
  std::uint32_t first = order_;
  ParseDeclarations(block, order_, declarations);
  if (order_ == first) return;
  std::string clean = WithoutComments(selectors);
  std::string_view list = clean;
  for (std::size_t i = 0; i <= list.size();) {
    std::size_t comma = std::min(list.find(',', i), list.size());
    std::string key = SelectorKey(list.substr(i, comma - i));
    i = comma + 1;
    if (key.empty()) continue;
    auto found = rules_.find(key);
    if (found == rules_.end()) {
      if (rules_.size() >= kMaxSelectors) continue;
      found = rules_.emplace(std::move(key), CssDeclarations{}).first;
    }
    for (std::size_t k = 0; k < declarations.rank.size(); ++k) {
      if (declarations.style.values[k] == kInherit || declarations.rank[k] < found->second.rank[k])
        continue;
      found->second.style.values[k] = declarations.style.values[k];
      found->second.rank[k] = declarations.rank[k];
    }
  }
}

const CssDeclarations* CssStyleSheet::Find(std::string_view key) const {
  auto found = rules_.find(key);
  return found == rules_.end() ? nullptr : &found->second;
}

CssDeclarations CssStyleSheet::ParseInline(std::string_view text) {
  CssDeclarations declarations;
  std::uint32_t order = 0;
  ParseDeclarations(text.substr(0, kMaxBytes), order, declarations);
  return declarations;
}

void CssCascade::Clear() {
  sheets_.clear();
  resolved_.clear();
  lastKey_.clear();
}

void CssCascade::Add(const CssStyleSheet* sheet) {
  if (!sheet || sheet->Empty() || sheets_.size() >= kMaxSheets) return;
  sheets_.push_back(sheet);
  resolved_.clear();
  lastKey_.clear();
}

void CssCascade::Merge(const CssDeclarations& declarations, std::uint64_t specificity,
                       std::size_t sheet, CssDeclarations& into) const {
  for (std::size_t k = 0; k < declarations.rank.size(); ++k) {
    if (declarations.style.values[k] == kInherit) continue;
    std::uint64_t rank = (declarations.rank[k] & kImportant) | specificity << 48 |
                         std::uint64_t{sheet} << 32 | (declarations.rank[k] & kOrderMask);
    if (rank < into.rank[k]) continue;
    into.style.values[k] = declarations.style.values[k];
    into.rank[k] = rank;
  }
}

CssStyle CssCascade::Resolve(std::string_view element, std::string_view classes) const {
  CssDeclarations merged;
  std::vector<std::string_view> names = Words(classes);
  if (names.size() > kMaxClasses) names.resize(kMaxClasses);
  std::string local = Lower(element);
  std::string key;
  for (std::size_t s = 0; s < sheets_.size(); ++s) {
    const CssStyleSheet& sheet = *sheets_[s];
    if (const CssDeclarations* found = sheet.Find(local)) Merge(*found, 1, s, merged);
    for (std::string_view name : names) {
      key.assign(local).append(".").append(name);
      std::string_view withElement = key;
      if (const CssDeclarations* found = sheet.Find(withElement.substr(local.size())))
        Merge(*found, 10, s, merged);
      if (const CssDeclarations* found = sheet.Find(withElement)) Merge(*found, 11, s, merged);
    }
  }
  return merged.style;
}

CssStyle CssCascade::StyleOf(std::string_view element, std::string_view classes,
                             std::string_view inlineStyle) const {
  if (sheets_.empty() && inlineStyle.empty()) return {};
  // The last key is compared in its parts, without making this one.
  bool same = lastKey_.size() == element.size() + 1 + classes.size() &&
              std::string_view(lastKey_).starts_with(element) && lastKey_[element.size()] == '\x1f' &&
              std::string_view(lastKey_).ends_with(classes);
  if (!same) {
    key_.assign(element).append(1, '\x1f').append(classes);
    auto cached = resolved_.find(std::string_view(key_));
    if (cached == resolved_.end()) {
      // A book's elements come in few combinations; a hostile one cannot grow this past a bound.
      if (resolved_.size() >= 4096) resolved_.clear();
      cached = resolved_.emplace(key_, Resolve(element, classes)).first;
    }
    lastKey_.assign(key_);
    lastStyle_ = cached->second;
  }
  CssStyle style = lastStyle_;
  if (inlineStyle.empty()) return style;
  // The cached style has lost its ranks: the style attribute simply wins where it speaks.
  CssDeclarations own = CssStyleSheet::ParseInline(inlineStyle);
  for (std::size_t k = 0; k < own.rank.size(); ++k)
    if (own.style.values[k] != kInherit) style.values[k] = own.style.values[k];
  return style;
}

}  // namespace tovin
