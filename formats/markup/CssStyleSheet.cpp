/*
 * Turns style sheet text into indexed selectors with their declarations, then works out the style
 * of an element from several sheets at once. A sheet is read once, in its constructor, and AddRule
 * files its selectors by id, class or element name so that a lookup tries only likely ones.
 * CssAncestors is a stack of open elements, entered and left in step with the document, which
 * contextual selectors are matched against. CssCascade collects the matches of its sheets, merges
 * them by a 64-bit rank and remembers results, so adding or clearing sheets has to drop what it
 * remembers.
 */
#include "formats/markup/CssStyleSheet.h"

#include <algorithm>
#include <cctype>

#include "formats/markup/CssDeclaration.h"
#include "formats/markup/CssText.h"

namespace tovin {

using css::Declare;
using css::IsSpace;
using css::Lower;
using css::LowerInPlace;
using css::NextWord;
using css::Trim;

namespace {

// A rank in the cascade: the order of a declaration in its sheet, the sheet's place, the
// selector's specificity and whether the declaration is important, from the lowest bits up.
constexpr std::uint64_t kOrderMask = 0xFFFFFFFFu;
constexpr int kSheetShift = 32;
constexpr int kSpecificityShift = 38;
constexpr std::uint64_t kImportant = std::uint64_t{1} << 62;
// Six bits lie between the two shifts, so sheet numbers 0 to 63 fit. A larger one would spill into
// the specificity and lift its rules above more specific ones.
static_assert(CssCascade::kMaxSheets <= 1u << (kSpecificityShift - kSheetShift));

// Past the comment or string that starts at i, or i itself when none does.
std::size_t SkipQuoted(std::string_view text, std::size_t i) {
  if (text.substr(i, 2) == "/*") {
    std::size_t end = text.find("*/", i + 2);
    return end == std::string_view::npos ? text.size() : end + 2;
  }
  char quote = text[i];
  if (quote != '"' && quote != '\'') return i;
  // A backslash hides the character after it, so an escaped quote does not end the string. A line
  // end does, which keeps an unclosed quote from swallowing the rest of the sheet.
  for (++i; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == quote || text[i] == '\n')
      return i + 1;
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
      // This can step past the end when the backslash is the last character; the loop then stops
      // and the size is returned, so callers never see a larger position.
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
  // The scan begins on the opening brace itself, so depth is 1 before a closing brace can lower it
  // and the unsigned count does not wrap.
  std::size_t depth = 0;
  for (std::size_t i = open; (i = FindStop(text, i, "{}")) < text.size(); ++i) {
    if (text[i] == '{')
      ++depth;
    else if (--depth == 0)
      return i;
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
    if (text[i] != '/')
      clean.append(text.substr(i, past - i));
    else
      clean += ' ';
    i = past;
  }
  return clean;
}

bool IsNameChar(char c) {
  // The cast matters: isalnum is undefined for negative values, which a plain char can hold. Bytes
  // from 0x80 up count as name characters, so UTF-8 names pass without being decoded.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsName(std::string_view name) {
  return !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front())) &&
         std::all_of(name.begin(), name.end(), IsNameChar);
}

// A name from i, i past its characters; empty when they are no name selectors can have.
std::string_view NameAt(std::string_view text, std::size_t& i) {
  std::size_t start = i;
  while (i < text.size() && IsNameChar(text[i])) ++i;
  std::string_view name = text.substr(start, i - start);
  // The result is a view into text, which must outlive it. A refused name still moves i, so a
  // caller that gets an empty view has to give up and not try again from there.
  return IsName(name) && name.size() <= CssAncestors::kMaxName ? name : std::string_view{};
}

// A selector of compounds and the combinators between them, its names in the sheet's text.
struct ParsedSelector {
  struct Part {
    std::string_view element, id;
    std::array<std::string_view, CssStyleSheet::kMaxClasses> classes{};
    std::size_t classCount = 0;
    // True when ">" joins this part to the one before it; for "ul > li p" only li has it set.
    bool child = false;
  };
  std::array<Part, CssStyleSheet::kMaxCompounds> parts{};
  std::size_t count = 0;
};

// Reads a selector this reader follows; false for any other.
bool ParseSelector(std::string_view text, ParsedSelector& out) {
  // In "ul > li.x" the space and ">" after ul set apart and child, and li takes over both as its
  // part begins, which clears them for the next. "a:hover" fails because ":" follows a compound
  // with no combinator between, and "a + b" because "+" starts no compound.
  out.count = 0;
  bool child = false;
  bool apart = false;  // a combinator since the last compound
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (IsSpace(c) || c == '>') {
      // A ">" needs a compound on its left and no other ">" pending, which refuses "> p" and "a >
      // > b".
      if (c == '>' && (out.count == 0 || child)) return false;
      child = child || c == '>';
      apart = true;
      ++i;
      continue;
    }
    // What follows a compound without a combinator: a pseudo class, an attribute, a sibling.
    if ((out.count > 0 && !apart) || out.count == CssStyleSheet::kMaxCompounds) return false;
    ParsedSelector::Part& part = out.parts[out.count++];
    // The caller reuses out for one selector after another, so a part may still hold the names of
    // an earlier one.
    part = {};
    part.child = child;
    child = apart = false;
    bool any = c == '*';
    if (any) {
      // The star leaves element empty, just as a missing name does, so "*.x" and ".x" become the
      // same selector.
      ++i;
    } else if (IsNameChar(c)) {
      part.element = NameAt(text, i);
      if (part.element.empty()) return false;
      any = true;
    }
    while (i < text.size() && (text[i] == '.' || text[i] == '#')) {
      char kind = text[i++];
      std::string_view name = NameAt(text, i);
      if (name.empty()) return false;
      if (kind == '#') {
        // An element has one id, so "#a#b" could not match and is refused, while "#a#a" is merely
        // repetition.
        if (!part.id.empty() && part.id != name) return false;
        part.id = name;
      } else {
        if (part.classCount == part.classes.size()) return false;
        part.classes[part.classCount++] = name;
      }
      any = true;
    }
    if (!any) return false;
  }
  // A ">" still pending here has nothing on its right, as in "ul >". Empty text, such as what
  // follows a trailing comma, fails by its count of 0.
  return out.count > 0 && !child;
}

// Whether the first classes of a class attribute that selectors look at hold name.
bool HasClass(std::string_view classes, std::string_view name) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < CssAncestors::kMaxClasses; ++k) {
    std::string_view word = NextWord(classes, i);
    if (word.empty()) return false;
    if (word == name) return true;
  }
  return false;
}

// Reads the declarations of a block; nested blocks and what they hold are skipped.
void ParseDeclarations(std::string_view block, std::uint32_t& order, CssDeclarations& into) {
  std::size_t i = 0;
  while (i < block.size()) {
    std::size_t end = FindStop(block, i, ";{");
    if (end < block.size() && block[end] == '{') {
      i = std::min(block.size(), MatchingBrace(block, end) + 1);
      // What trails the block belongs to the same declaration: in "x: {a: b} c; d: e" reading
      // resumes at d. The min calls keep i within the block when a brace or semicolon is missing.
      i = std::min(block.size(), FindStop(block, i, ";") + 1);
      continue;
    }
    std::string declaration = WithoutComments(block.substr(i, end - i));
    i = end + 1;
    std::size_t colon = declaration.find(':');
    if (colon == std::string::npos) continue;
    std::string name = Lower(Trim(std::string_view(declaration).substr(0, colon)));
    std::string value = Lower(Trim(std::string_view(declaration).substr(colon + 1)));
    // The number is taken before the value is judged. Gaps do no harm, since only the growing
    // order counts, and AddRule uses the advance to tell that a block held something.
    std::uint64_t declared = order++;
    if (std::size_t bang = value.rfind('!'); bang != std::string::npos) {
      // Only "important" may follow the last "!", with or without spaces around it; any other word
      // drops the whole declaration.
      if (Trim(std::string_view(value).substr(bang + 1)) != "important") continue;
      declared |= kImportant;
      value = std::string(Trim(std::string_view(value).substr(0, bang)));
    }
    Declare(name, value, declared, into);
  }
}

// The key of a remembered style: its parts joined by a character no attribute holds.
void MakeKey(std::string& key, std::initializer_list<std::string_view> parts) {
  key.clear();
  for (std::string_view part : parts) key.append(part).push_back('\x1f');
}

// Whether key is the key of parts, compared without making that.
bool IsKeyOf(std::string_view key, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    // The size test comes before the indexing, and it also makes a cleared key equal to no parts
    // at all, not even empty ones. CssCascade relies on that to forget its last result by clearing
    // the key.
    if (!key.starts_with(part) || key.size() == part.size() || key[part.size()] != '\x1f')
      return false;
    key.remove_prefix(part.size() + 1);
  }
  return key.empty();
}

}  // namespace

CssStyleSheet::CssStyleSheet(std::string_view text) {
  text = text.substr(0, kMaxBytes);
  std::unordered_map<std::string, std::uint32_t> known;  // selectors by their written form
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
    // An at-rule may end at a semicolon, as "@import x;" does, or own a block. Its block is
    // skipped with all the rules in it, so what "@media" holds never applies.
    std::size_t open = FindStop(text, i, atRule ? ";{" : "{");
    if (open >= text.size()) break;
    if (text[open] == ';') {
      i = open + 1;
      continue;
    }
    // For an unclosed block this is the end of the text, so the last rule of a cut sheet is still
    // read.
    std::size_t close = MatchingBrace(text, open);
    if (!atRule) AddRule(text.substr(i, open - i), text.substr(open + 1, close - open - 1), known);
    i = close + 1;
  }
}

CssStyleSheet::Name CssStyleSheet::AddName(std::string_view name) {
  // Names are kept as offset and length because names_ moves its storage as it grows, which would
  // leave views into it dangling.
  Name added{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(name.size())};
  names_.append(name);
  return added;
}

void CssStyleSheet::AddRule(std::string_view selectors, std::string_view block,
                            std::unordered_map<std::string, std::uint32_t>& known) {
  CssDeclarations declarations;
  std::uint32_t first = order_;
  ParseDeclarations(block, order_, declarations);
  // No numbered declaration means nothing to apply, so the selectors are not stored and use up
  // none of the kMaxSelectors.
  if (order_ == first) return;
  // The views in parsed point into this string, so it has to live through the whole loop.
  std::string clean = WithoutComments(selectors);
  std::string_view list = clean;
  ParsedSelector parsed;
  std::string canonical;
  for (std::size_t i = 0; i <= list.size();) {
    std::size_t comma = std::min(list.find(',', i), list.size());
    bool read = ParseSelector(list.substr(i, comma - i), parsed);
    i = comma + 1;
    // A selector that is not followed is dropped alone; the others in the list still get the
    // declarations.
    if (!read) continue;
    canonical.clear();
    for (std::size_t p = 0; p < parsed.count; ++p) {
      const ParsedSelector::Part& part = parsed.parts[p];
      // "UL > li.x" is written as " ul>li.x", so case in element names and spacing make no second
      // entry. Ids and classes keep their case, and classes their order, so ".a.b" and ".b.a" are
      // stored apart.
      canonical.append(1, part.child ? '>' : ' ').append(Lower(part.element));
      if (!part.id.empty()) canonical.append("#").append(part.id);
      for (std::size_t k = 0; k < part.classCount; ++k)
        canonical.append(".").append(part.classes[k]);
    }
    auto found = known.find(canonical);
    if (found == known.end()) {
      // At the limit new selectors are dropped, but those already known still take later
      // declarations.
      if (selectors_.size() >= kMaxSelectors) continue;
      found = known.emplace(canonical, static_cast<std::uint32_t>(selectors_.size())).first;
      Selector& selector = selectors_.emplace_back();
      selector.firstCompound = static_cast<std::uint32_t>(compounds_.size());
      selector.compoundCount = static_cast<std::uint32_t>(parsed.count);
      std::uint32_t ids = 0, classes = 0, elements = 0;
      for (std::size_t p = 0; p < parsed.count; ++p) {
        const ParsedSelector::Part& part = parsed.parts[p];
        Compound& compound = compounds_.emplace_back();
        compound.element = AddName(Lower(part.element));
        compound.id = AddName(part.id);
        compound.firstClass = static_cast<std::uint32_t>(classes_.size());
        compound.classCount = static_cast<std::uint32_t>(part.classCount);
        compound.child = part.child;
        for (std::size_t k = 0; k < part.classCount; ++k)
          classes_.push_back(AddName(part.classes[k]));
        ids += !part.id.empty();
        classes += static_cast<std::uint32_t>(part.classCount);
        elements += !part.element.empty();
        // What an ancestor must be named for this selector to match.
        if (p + 1 < parsed.count) {
          if (part.element.empty())
            ancestorOfAnyName_ = true;
          else
            ancestorNames_.emplace(NameOf(compound.element));
        }
      }
      // Each count has eight bits, ids on top: "ul#toc li.x" gives 1, 1 and 2, which is 0x10102.
      // The 24 bits end just below the important bit of a rank, and the order holds while each
      // count stays under 256.
      selector.specificity = ids << 16 | classes << 8 | elements;
      // Filed by the most telling part of the element it styles.
      const Compound& subject = compounds_.back();
      // An id counts as context because the cached plain styles are keyed by element and classes
      // alone; an id selector among them would leak its style to other elements.
      bool contextual = parsed.count > 1 || subject.id.size > 0;
      contextual_ += contextual;
      Index& index = contextual ? context_ : plain_;
      auto number = static_cast<std::uint32_t>(selectors_.size() - 1);
      if (subject.id.size > 0)
        index.byId[std::string(NameOf(subject.id))].push_back(number);
      else if (subject.classCount > 0)
        index.byClass[std::string(NameOf(classes_[subject.firstClass]))].push_back(number);
      else if (subject.element.size > 0)
        index.byElement[std::string(NameOf(subject.element))].push_back(number);
      else
        index.any.push_back(number);
    }
    CssDeclarations& into = selectors_[found->second].declarations;
    for (std::size_t k = 0; k < declarations.rank.size(); ++k) {
      // Both ranks are local to this sheet, and one value per property suffices because all
      // declarations of a selector share its specificity. After "p {color: red !important}" a
      // later "p {color: blue}" ranks lower and changes nothing.
      if (declarations.style.values[k] == kInherit || declarations.rank[k] < into.rank[k]) continue;
      into.style.values[k] = declarations.style.values[k];
      into.rank[k] = declarations.rank[k];
    }
  }
}

bool CssStyleSheet::Matches(const Compound& compound, const CssElement& element) const {
  // Names are compared exactly, so element.local must already be in lower case; Resolve, StyleOf
  // and Enter see to that. An empty part of the compound accepts anything.
  if (compound.element.size > 0 && NameOf(compound.element) != element.local) return false;
  if (compound.id.size > 0 && NameOf(compound.id) != element.id) return false;
  for (std::uint32_t k = 0; k < compound.classCount; ++k)
    if (!HasClass(element.classes, NameOf(classes_[compound.firstClass + k]))) return false;
  return true;
}

// Right to left: the compounds joined to the element by child combinators sit on its parent and
// that one's parents; each run of compounds before a descendant combinator takes the nearest
// place above the run after it that fits, which leaves the most room to the runs before it.
bool CssStyleSheet::MatchesAncestors(const Selector& selector, const CssAncestors& ancestors,
                                     std::size_t& steps) const {
  const Compound* compounds = &compounds_[selector.firstCompound];
  std::size_t kept = ancestors.Kept();
  auto runStart = [&](std::size_t last) {
    while (last > 0 && compounds[last].child) --last;
    return last;
  };
  // Whether compounds first...last sit on the kept elements that end at at.
  auto fits = [&](std::size_t first, std::size_t last, std::size_t at) {
    for (std::size_t k = last + 1; k-- > first;) {
      // Running out of steps counts as no match, here and in the loop below, so the work stays
      // bounded at the price of a rule that may not apply.
      if (steps == 0) return false;
      --steps;
      if (!Matches(compounds[k], ancestors.At(at - (last - k)))) return false;
    }
    return true;
  };
  // The last compound is the element itself, which MatchIndex has already tested, so its run is
  // checked from last - 1 on. If the chain is deeper than what is kept, the real parent is unknown
  // and a child combinator to it cannot match.
  std::size_t last = selector.compoundCount - 1;
  std::size_t first = runStart(last);
  if (first < last &&
      (ancestors.Depth() > kept || last - first > kept || !fits(first, last - 1, kept - 1)))
    return false;
  std::size_t above = kept - (last - first);  // the kept elements above the runs placed
  while (first > 0) {
    last = first - 1;
    first = runStart(last);
    std::size_t length = last - first;
    // Here at is one past the place tried for the run's last compound. For "ul > li p" below html,
    // body, ul, li it starts at 4: li fits index 3 and ul index 2, leaving above at 2. It must
    // stay larger than length, or the run would reach below index 0.
    std::size_t at = above;
    while (at > length && steps > 0 && !fits(first, last, at - 1)) --at;
    if (at <= length || steps == 0) return false;
    above = at - 1 - length;
  }
  return true;
}

void CssStyleSheet::MatchIndex(const Index& index, const CssElement& element,
                               const CssAncestors* ancestors, std::vector<Match>& out,
                               std::size_t& steps) const {
  auto consider = [&](const std::vector<std::uint32_t>& candidates) {
    for (std::uint32_t s : candidates) {
      if (steps == 0) return;
      --steps;
      const Selector& selector = selectors_[s];
      const Compound& subject = compounds_[selector.firstCompound + selector.compoundCount - 1];
      if (!Matches(subject, element)) continue;
      if (ancestors && !MatchesAncestors(selector, *ancestors, steps)) continue;
      // The match points into selectors_, so it is good only while the sheet lives. The order of
      // matches does not matter, because Merge goes by rank.
      out.push_back({&selector.declarations, selector.specificity});
    }
  };
  auto bucket = [&](const Buckets& buckets, std::string_view key) {
    if (key.empty()) return;
    if (auto found = buckets.find(key); found != buckets.end()) consider(found->second);
  };
  bucket(index.byId, element.id);
  bucket(index.byElement, element.local);
  std::size_t i = 0;
  for (std::size_t k = 0; k < kMaxClasses; ++k) {
    std::string_view name = NextWord(element.classes, i);
    if (name.empty()) break;
    bucket(index.byClass, name);
  }
  consider(index.any);
}

void CssStyleSheet::MatchPlain(const CssElement& element, std::vector<Match>& out) const {
  std::size_t unbounded = SIZE_MAX;  // each selector is looked at once at most
  MatchIndex(plain_, element, nullptr, out, unbounded);
}

void CssStyleSheet::MatchInContext(const CssElement& element, const CssAncestors& ancestors,
                                   std::vector<Match>& out, std::size_t& steps) const {
  MatchIndex(context_, element, &ancestors, out, steps);
}

CssDeclarations CssStyleSheet::ParseInline(std::string_view text) {
  CssDeclarations declarations;
  std::uint32_t order = 0;
  ParseDeclarations(text.substr(0, kMaxBytes), order, declarations);
  return declarations;
}

// Numbered across the chains of the thread, which is the one its cascade is used on, so that no
// two elements a cascade sees share a stamp.
namespace {

std::uint64_t NextStamp() {
  // The first stamp is 1, which leaves 0 to stand for an empty chain.
  thread_local std::uint64_t stamps = 0;
  return ++stamps;
}

}  // namespace

void CssAncestors::Enter(const CssElement& element) {
  // Past kMaxKept only the depth is counted, and Leave mirrors this, so each Enter or EnterUnnamed
  // needs its own Leave.
  if (depth_++ >= kMaxKept) return;
  Entry entry;
  entry.at = static_cast<std::uint32_t>(text_.size());
  entry.stamp = NextStamp();
  // One character more than a selector's name can have is kept, so a cut name equals none. Were
  // the limit 4, "section" would be kept as "secti"; cutting it to "sect" would let a selector for
  // sect match.
  std::string_view local = element.local.substr(0, kMaxName + 1);
  text_.append(local);
  for (std::size_t k = entry.at; k < text_.size(); ++k)
    text_[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[k])));
  text_.append(element.id.substr(0, kMaxName + 1));
  std::size_t classes = text_.size();
  // Selectors look at the first classes only: a short attribute is kept as it is.
  if (element.classes.size() <= kMaxName) {
    text_.append(element.classes);
  } else {
    std::size_t i = 0;
    for (std::size_t k = 0; k < kMaxClasses; ++k) {
      std::string_view name = NextWord(element.classes, i);
      if (name.empty()) break;
      if (k > 0) text_ += ' ';
      text_.append(name.substr(0, kMaxName + 1));
    }
  }
  entry.local = static_cast<std::uint32_t>(local.size());
  entry.id = static_cast<std::uint32_t>(classes - entry.at - local.size());
  entry.classes = static_cast<std::uint32_t>(text_.size() - classes);
  Keep(entry);
}

void CssAncestors::EnterUnnamed() {
  if (depth_++ >= kMaxKept) return;
  Entry entry;
  entry.at = static_cast<std::uint32_t>(text_.size());
  entry.stamp = NextStamp();
  Keep(entry);
}

void CssAncestors::Keep(const Entry& entry) {
  // The callers have already raised depth_, so the slot is depth_ - 1. Leave does not shrink
  // entries_, and a slot left behind is overwritten here.
  if (entries_.size() < depth_)
    entries_.push_back(entry);
  else
    entries_[depth_ - 1] = entry;
}

void CssAncestors::Leave() {
  if (depth_ == 0) return;
  // The texts of the entries are stacked in the same order as the entries, so cutting at the start
  // of the top one removes just its names.
  if (depth_ <= kMaxKept) text_.resize(entries_[depth_ - 1].at);
  --depth_;
}

CssElement CssAncestors::At(std::size_t i) const {
  const Entry& entry = entries_[i];
  // The views last only until the next Enter or Leave changes text_.
  std::string_view names = std::string_view(text_).substr(entry.at);
  return {names.substr(0, entry.local), names.substr(entry.local, entry.id),
          names.substr(entry.local + entry.id, entry.classes)};
}

std::uint64_t CssAncestors::Stamp() const {
  if (depth_ == 0) return 0;
  // Elements past the kept depth share the stamp of the last kept one, so the top bit sets them
  // apart from its direct children, for which child combinators can still match. Leaving an
  // element brings back its parent's stamp, so siblings share one.
  return entries_[Kept() - 1].stamp | (depth_ > kMaxKept ? std::uint64_t{1} << 63 : 0);
}

void CssCascade::Clear() {
  sheets_.clear();
  lastAncestorKnown_ = false;
  contextual_ = false;
  resolved_.clear();
  // last_ points into resolved_, which has just been emptied; an empty key matches no element, so
  // the pointer is not read before Plain sets it again.
  lastKey_.clear();
  if (inContext_) inContext_->key.clear();
}

void CssCascade::Add(const CssStyleSheet* sheet) {
  // Only the pointer is stored, so the sheet has to outlive its use here. The limit keeps the
  // sheet's number within its six bits.
  if (!sheet || sheet->Empty() || sheets_.size() >= kMaxSheets) return;
  sheets_.push_back(sheet);
  lastAncestorKnown_ = false;
  contextual_ = contextual_ || sheet->DependsOnContext();
  resolved_.clear();
  lastKey_.clear();
  if (inContext_) inContext_->key.clear();
}

void CssCascade::Merge(const std::vector<CssStyleSheet::Match>& matches, std::size_t sheet,
                       CssDeclarations& into) const {
  for (const auto& [declarations, specificity] : matches) {
    for (std::size_t k = 0; k < declarations->rank.size(); ++k) {
      if (declarations->style.values[k] == kInherit) continue;
      // A sheet's own rank knows only importance and order, so specificity and sheet are put in
      // here. ".note" in sheet 0 (256 << 38) beats "p" in sheet 1 (1 << 38 | 1 << 32); with equal
      // specificity the later sheet wins.
      std::uint64_t rank =
          (declarations->rank[k] & kImportant) | std::uint64_t{specificity} << kSpecificityShift |
          std::uint64_t{sheet} << kSheetShift | (declarations->rank[k] & kOrderMask);
      if (rank < into.rank[k]) continue;
      into.style.values[k] = declarations->style.values[k];
      into.rank[k] = rank;
    }
  }
}

CssDeclarations CssCascade::Resolve(std::string_view element, std::string_view classes) const {
  CssDeclarations merged;
  std::string local = Lower(element);
  std::vector<CssStyleSheet::Match> matches;
  for (std::size_t s = 0; s < sheets_.size(); ++s) {
    matches.clear();
    sheets_[s]->MatchPlain({local, {}, classes}, matches);
    Merge(matches, s, merged);
  }
  return merged;
}

const CssDeclarations& CssCascade::Plain(std::string_view element, std::string_view classes) const {
  // Tries the last key, then the map, and only then Resolve. Though const, this writes the caches,
  // so calls on one cascade must not overlap. The reference returned may dangle once a later call
  // empties the map.
  if (!IsKeyOf(lastKey_, {element, classes})) {
    MakeKey(key_, {element, classes});
    auto cached = resolved_.find(std::string_view(key_));
    if (cached == resolved_.end()) {
      // A book's elements come in few combinations; a hostile one cannot grow this past a bound.
      if (resolved_.size() >= 4096) resolved_.clear();
      cached = resolved_.emplace(key_, Resolve(element, classes)).first;
    }
    lastKey_.assign(key_);
    last_ = &cached->second;
  }
  return *last_;
}

CssStyle CssCascade::StyleOf(const CssElement& element, const CssAncestors& ancestors,
                             std::string_view inlineStyle) const {
  if (sheets_.empty() && inlineStyle.empty()) return {};
  CssStyle style;
  if (!contextual_) {
    style = Plain(element.local, element.classes).style;
  } else {
    if (!inContext_) inContext_ = std::make_unique<InContext>();
    InContext& memo = *inContext_;
    // Holds for a run of siblings with the same names under one parent, as their key and stamp
    // agree.
    if (!IsKeyOf(memo.key, {element.local, element.id, element.classes}) ||
        ancestors.Stamp() != memo.stamp) {
      // Copied with its ranks, so that contextual matches compete with the plain ones and a weaker
      // one cannot overwrite them.
      CssDeclarations merged = Plain(element.local, element.classes);
      memo.local.assign(element.local);
      LowerInPlace(memo.local);
      CssElement lowered{memo.local, element.id, element.classes};
      // One budget serves all sheets for this element; when it is spent, the remaining contextual
      // selectors do not apply.
      std::size_t steps = kMaxMatchSteps;
      for (std::size_t s = 0; s < sheets_.size(); ++s) {
        if (!sheets_[s]->DependsOnContext()) continue;
        memo.matches.clear();
        sheets_[s]->MatchInContext(lowered, ancestors, memo.matches, steps);
        Merge(memo.matches, s, merged);
      }
      MakeKey(memo.key, {element.local, element.id, element.classes});
      memo.stamp = ancestors.Stamp();
      memo.style = merged.style;
    }
    style = memo.style;
  }
  if (inlineStyle.empty()) return style;
  // The style attribute simply wins where it speaks.
  CssDeclarations own = CssStyleSheet::ParseInline(inlineStyle);
  for (std::size_t k = 0; k < own.rank.size(); ++k)
    if (own.style.values[k] != kInherit) style.values[k] = own.style.values[k];
  return style;
}

CssStyle CssCascade::StyleOf(std::string_view element, std::string_view classes,
                             std::string_view inlineStyle) const {
  // With no id and an empty chain, selectors that need an id or an ancestor cannot match.
  return StyleOf(CssElement{element, {}, classes}, CssAncestors{}, inlineStyle);
}

}  // namespace tovin
