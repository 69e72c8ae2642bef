#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/markup/ElementStyle.h"
#include "formats/markup/ListMarkers.h"
#include "formats/markup/StringViewHash.h"

namespace tovin {

// The properties of a book's CSS that the element style table can say.
enum class CssProperty {
  Align,       // 0 left, 1 right, 2 centred, 4 justified (the table's align values)
  Bold,        // 0 or 1
  Italic,      // 0 or 1
  TextIndent,  // 1/25 inch
  MarginLeft,  // 1/25 inch, counted from the enclosing element's margin
  MarginRight,
  Hidden,       // 1 for display: none, 0 for any other display
  BreakBefore,  // 1 when a page break before starts a section, 2 when it is to be avoided
  BreakAfter,
  Visibility,     // 1 for visibility: hidden or collapse, 0 for visible
  ListStyle,      // a ListStyle from list-style-type or the list-style shorthand; lower-latin and
                  // upper-latin are the alpha ones, types no ListStyle names leave it unsaid
  VerticalAlign,  // 0 baseline, 1 super, 2 sub
  Strike,         // 1 for text-decoration line-through, 0 for none
  Monospace,      // 1 when font-family names a monospace face, 0 when it names another first
  SmallCaps,      // 1 for font-variant small-caps, 0 for normal
  MarginTop,      // 1/25 inch
  MarginBottom,
  BorderTop,  // the style of a line drawn on that side of a table's cell: 1 solid, 2 double,
              // 3 dotted, 4 dashed; 0 for none
  BorderRight,
  BorderBottom,
  BorderLeft,
  BorderTopWidth,  // pixels
  BorderRightWidth,
  BorderBottomWidth,
  BorderLeftWidth,
  BorderColour,  // kLineColourSaid | 0xRRGGBB
  PaddingTop,    // 1/25 inch, a table cell's padding on each side
  PaddingRight,
  PaddingBottom,
  PaddingLeft,
  BorderCollapse,  // a table's border-collapse: 0 collapse, 1 separate
  SpacingAcross,   // pixels of a table's border-spacing between columns
  SpacingDown,     // and between rows
  CellAlign,       // a table cell's vertical-align: 0 top, 1 middle, 2 bottom, 3 as its row's
  Width,           // 1/25 inch, or the negative of a percentage
  Direction,       // 0 ltr, 1 rtl
  Count
};

// What the rules matching one element say: each property kInherit when none sets it. Each value
// is the element's own: what CSS inherits (visibility, list-style-type, which an item takes from
// its list) is for the reader to look up on the enclosing elements where the element says none.
struct CssStyle {
  std::array<int, static_cast<std::size_t>(CssProperty::Count)> values;
  CssStyle() { values.fill(kInherit); }
  int Get(CssProperty property) const { return values[static_cast<std::size_t>(property)]; }
  bool Says(CssProperty property, int value) const { return Get(property) == value; }
};

// Declarations of one selector (or of a style attribute): the value of each property with the
// rank that decides between rules (important, specificity, order of appearance).
struct CssDeclarations {
  CssStyle style;
  std::array<std::uint64_t, static_cast<std::size_t>(CssProperty::Count)> rank{};
};

// One element as selectors see it: its local name in lower case, its id and class attributes
// (empty when it has none). Only the first kMaxClasses classes of an element are looked at.
struct CssElement {
  std::string_view local;
  std::string_view id;
  std::string_view classes;
};

// The elements open around the one being styled, outermost first. Past kMaxKept open elements
// the deeper ones are counted but not kept: descendant rules still see the outer ones, a child
// rule whose parent was not kept does not match. Names are kept to kMaxName + 1 bytes, which no
// selector's name can equal, so keeping costs at most kMaxKept small entries. An element entered
// without names is one that only * matches.
class CssAncestors {
 public:
  static constexpr std::size_t kMaxKept = 256;
  static constexpr std::size_t kMaxName = 256;
  static constexpr std::size_t kMaxClasses = 8;

  void Clear() {
    depth_ = 0;
    text_.clear();
  }
  void Enter(const CssElement& element);
  // An element whose names no selector looks at: one that only * matches.
  void EnterUnnamed();
  void Leave();
  std::size_t Depth() const { return depth_; }
  std::size_t Kept() const { return std::min(depth_, kMaxKept); }
  // The kept element at i, 0 the outermost.
  CssElement At(std::size_t i) const;
  // The same at two moments, of this chain or another, only when selectors see the same
  // ancestors at both: each element kept is numbered as no other element of the thread is.
  std::uint64_t Stamp() const;

 private:
  // Where the names of a kept element are in text_, one after the other.
  struct Entry {
    std::uint32_t at = 0, local = 0, id = 0, classes = 0;
    std::uint64_t stamp = 0;
  };
  void Keep(const Entry& entry);
  std::vector<Entry> entries_;  // never shrinks
  std::string text_;            // the names of the elements kept, outermost first
  std::size_t depth_ = 0;
};

// One style sheet of a book, read by a small reader of its own: rules whose selectors are
// compounds of an element (or *), an #id and .classes (div, .note, p#x.y), joined by descendant
// (div p) and child (div > p) combinators; a selector with anything else (attributes, pseudo
// classes and elements, sibling combinators, escapes, namespaces) is skipped without the rest of
// its group. Their declarations of the properties above are kept, others ignored. At-rules and
// their blocks are skipped. Reading is one pass without recursion, so unterminated comments,
// unbalanced or deeply nested braces and huge sheets cost no more than their length. Kept: at
// most kMaxSelectors distinct selectors, each of at most kMaxCompounds compounds of at most
// kMaxClasses classes with names of at most CssAncestors::kMaxName bytes; longer ones are skipped.
class CssStyleSheet {
 public:
  static constexpr std::size_t kMaxBytes = 1u << 20;  // a longer text is read this far
  static constexpr std::size_t kMaxSelectors = 20000;
  static constexpr std::size_t kMaxCompounds = 8;
  static constexpr std::size_t kMaxClasses = CssAncestors::kMaxClasses;

  // A selector that matched: its declarations and its specificity, ids << 16 | classes << 8 |
  // elements.
  struct Match {
    const CssDeclarations* declarations;
    std::uint32_t specificity;
  };

  explicit CssStyleSheet(std::string_view text = {});

  bool Empty() const { return selectors_.empty(); }
  // Whether a selector looks at the element's id or its ancestors, so that elements of the same
  // name and classes may differ in style.
  bool DependsOnContext() const { return contextual_ > 0; }
  // Whether an element of that name may be the ancestor a selector looks for: when none may, the
  // element's names need not be kept among the ancestors.
  bool MayBeAncestor(std::string_view local) const {
    return ancestorOfAnyName_ || ancestorNames_.find(local) != ancestorNames_.end();
  }

  // Adds the selectors that look only at an element's name and classes and match it.
  void MatchPlain(const CssElement& element, std::vector<Match>& out) const;
  // Adds the selectors that look at its id or ancestors and match it, spending at most steps
  // comparisons of a compound with an element; none once they are spent.
  void MatchInContext(const CssElement& element, const CssAncestors& ancestors,
                      std::vector<Match>& out, std::size_t& steps) const;

  // The declarations of a style attribute's text.
  static CssDeclarations ParseInline(std::string_view text);

 private:
  struct Name {
    std::uint32_t at = 0;
    std::uint32_t size = 0;
  };
  struct Compound {
    Name element, id;  // empty for any
    std::uint32_t firstClass = 0, classCount = 0;
    bool child = false;  // a child of the compound before it, else a descendant
  };
  struct Selector {
    std::uint32_t firstCompound = 0, compoundCount = 0, specificity = 0;
    CssDeclarations declarations;
  };
  using Buckets =
      std::unordered_map<std::string, std::vector<std::uint32_t>, StringViewHash, std::equal_to<>>;
  // The selectors by the most telling part of their last compound.
  struct Index {
    Buckets byId, byClass, byElement;
    std::vector<std::uint32_t> any;
  };
  void AddRule(std::string_view selectors, std::string_view block,
               std::unordered_map<std::string, std::uint32_t>& known);
  Name AddName(std::string_view name);
  std::string_view NameOf(Name name) const {
    return std::string_view(names_).substr(name.at, name.size);
  }
  bool Matches(const Compound& compound, const CssElement& element) const;
  bool MatchesAncestors(const Selector& selector, const CssAncestors& ancestors,
                        std::size_t& steps) const;
  void MatchIndex(const Index& index, const CssElement& element, const CssAncestors* ancestors,
                  std::vector<Match>& out, std::size_t& steps) const;

  std::string names_;
  std::vector<Name> classes_;
  std::vector<Compound> compounds_;
  std::vector<Selector> selectors_;
  Index plain_, context_;
  std::size_t contextual_ = 0;
  std::uint32_t order_ = 0;
  // The element names of the compounds before a selector's last, and whether one has none.
  std::unordered_set<std::string, StringViewHash, std::equal_to<>> ancestorNames_;
  bool ancestorOfAnyName_ = false;
};

// The sheets that apply to one spine member, in the order its head names them, and the style
// each element gets from them: the more specific selector wins, then the later sheet, then the
// later rule; !important beats all of them; the style attribute speaks last.
class CssCascade {
 public:
  static constexpr std::size_t kMaxSheets = 64;
  // Comparisons of selectors with ancestors one element may cost; the rest do not match.
  static constexpr std::size_t kMaxMatchSteps = 1u << 16;

  void Clear();
  void Add(const CssStyleSheet* sheet);
  bool Empty() const { return sheets_.empty(); }
  // Whether a sheet has a selector that looks at ids or ancestors.
  bool DependsOnContext() const { return contextual_; }
  // Whether a sheet may look for an ancestor of that name. Elements of one name follow each
  // other: the last answer is kept.
  bool MayBeAncestor(std::string_view local) const {
    if (lastAncestorKnown_ && local == lastAncestorName_) return lastMayBeAncestor_;
    lastAncestorKnown_ = true;
    lastAncestorName_.assign(local);
    lastMayBeAncestor_ = false;
    for (const CssStyleSheet* sheet : sheets_)
      if (sheet->MayBeAncestor(local)) lastMayBeAncestor_ = true;
    return lastMayBeAncestor_;
  }
  // The style of an element among its open ancestors, with its style attribute.
  CssStyle StyleOf(const CssElement& element, const CssAncestors& ancestors,
                   std::string_view inlineStyle) const;
  // The style of an element without id or ancestors.
  CssStyle StyleOf(std::string_view element, std::string_view classes,
                   std::string_view inlineStyle) const;

 private:
  mutable std::string lastAncestorName_;
  mutable bool lastMayBeAncestor_ = false;
  mutable bool lastAncestorKnown_ = false;
  void Merge(const std::vector<CssStyleSheet::Match>& matches, std::size_t sheet,
             CssDeclarations& into) const;
  // What the selectors that look only at names and classes give the element, remembered.
  const CssDeclarations& Plain(std::string_view element, std::string_view classes) const;
  CssDeclarations Resolve(std::string_view element, std::string_view classes) const;

  std::vector<const CssStyleSheet*> sheets_;
  bool contextual_ = false;
  // Keyed by the element's name and its class attribute; looked up through key_, which keeps
  // its capacity, so that a hit costs no allocation.
  mutable std::unordered_map<std::string, CssDeclarations, StringViewHash, std::equal_to<>>
      resolved_;
  mutable std::string key_;
  // The last key looked up and its declarations, in resolved_: elements of one kind tend to
  // follow each other.
  mutable std::string lastKey_;
  mutable const CssDeclarations* last_ = nullptr;
  // What styling among ancestors keeps from one element to the next, made once a sheet needs
  // it: the paragraphs of one parent tend to follow each other.
  struct InContext {
    std::vector<CssStyleSheet::Match> matches;
    std::string local;
    // The last element styled, by its ancestors' stamp and its name, id and classes.
    std::uint64_t stamp = 0;
    std::string key;
    CssStyle style;
  };
  mutable std::unique_ptr<InContext> inContext_;
};

}  // namespace tovin
