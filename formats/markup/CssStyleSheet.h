#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/markup/ElementStyle.h"
#include "formats/markup/StringViewHash.h"

namespace tovin {

// The properties of a book's CSS that the element style table can say.
enum class CssProperty {
  Align,        // 0 left, 1 right, 2 centred, 4 justified (the table's align values)
  Bold,         // 0 or 1
  Italic,       // 0 or 1
  TextIndent,   // 1/25 inch
  MarginLeft,   // 1/25 inch, counted from the enclosing element's margin
  MarginRight,
  Hidden,       // 1 for display: none, 0 for any other display
  BreakBefore,  // 1 when a page break before starts a section
  BreakAfter,
  Count
};

// What the rules matching one element say: each property kInherit when none sets it.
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

// One style sheet of a book, read by a small reader of its own: rules whose selectors are an
// element, a class or element.class (others are skipped), their declarations of the properties
// above (others are ignored). At-rules and their blocks are skipped. Reading is one pass without
// recursion, so unterminated comments, unbalanced or deeply nested braces and huge sheets cost
// no more than their length; at most kMaxSelectors selectors are kept.
class CssStyleSheet {
 public:
  static constexpr std::size_t kMaxBytes = 1u << 20;  // a longer text is read this far
  static constexpr std::size_t kMaxSelectors = 20000;

  explicit CssStyleSheet(std::string_view text = {});

  bool Empty() const { return rules_.empty(); }
  // The declarations of a selector key: "p", ".note" or "p.note"; null when none.
  const CssDeclarations* Find(std::string_view key) const;

  // The declarations of a style attribute's text.
  static CssDeclarations ParseInline(std::string_view text);

 private:
  void AddRule(std::string_view selectors, std::string_view block);

  std::unordered_map<std::string, CssDeclarations, StringViewHash, std::equal_to<>> rules_;
  std::uint32_t order_ = 0;
};

// The sheets that apply to one spine member, in the order its head names them, and the style
// each element gets from them.
class CssCascade {
 public:
  static constexpr std::size_t kMaxSheets = 64;
  static constexpr std::size_t kMaxClasses = 8;

  void Clear();
  void Add(const CssStyleSheet* sheet);
  bool Empty() const { return sheets_.empty(); }
  // The style of an element (its local name) with its class attribute and style attribute.
  CssStyle StyleOf(std::string_view element, std::string_view classes,
                   std::string_view inlineStyle) const;

 private:
  void Merge(const CssDeclarations& declarations, std::uint64_t specificity, std::size_t sheet,
             CssDeclarations& into) const;

  CssStyle Resolve(std::string_view element, std::string_view classes) const;

  std::vector<const CssStyleSheet*> sheets_;
  // Keyed by the element's name and its class attribute; looked up through key_, which keeps
  // its capacity, so that a hit costs no allocation.
  mutable std::unordered_map<std::string, CssStyle, StringViewHash, std::equal_to<>> resolved_;
  mutable std::string key_;
  // The last key looked up and its style: elements of one kind tend to follow each other.
  mutable std::string lastKey_;
  mutable CssStyle lastStyle_;
};

}  // namespace tovin
