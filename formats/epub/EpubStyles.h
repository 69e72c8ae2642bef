#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/markup/CssStyleSheet.h"
#include "formats/markup/SmallXml.h"

namespace tovin {

class ResourceReader;

// The CSS of an EPUB book as its spine members name it: the sheets a member's head links (each
// read once a book) and its style elements, in the order they appear, and the
// style they give each element of that member. A linked sheet larger than
// CssStyleSheet::kMaxBytes is ignored, and so is every new linked sheet once kMaxBookBytes of
// them are read; a style element is read as far as CssStyleSheet::kMaxBytes.
class EpubStyles {
 public:
  static constexpr std::size_t kMaxBookBytes = 4u << 20;
  static constexpr std::size_t kNamedAlways = 2;  // the root and the body

  explicit EpubStyles(ResourceReader& files) : files_(files) {}

  // A new member: the sheets and open elements of the last one no longer apply.
  void StartMember();
  // A link element of the member at path: a style sheet it names applies from here on.
  void Link(std::string_view path, const char** attributes);
  // A style element opened at the given depth of hidden elements: its text is gathered until
  // the element of that depth ends.
  void StartStyleElement(const char** attributes, int depth);
  void Text(std::string_view text);
  void EndHidden(int depth);

  // An element shown, whose style was asked for, opens and closes: selectors of ancestors look
  // at the elements open around the one styled. Past the outermost kNamedAlways, the names of an
  // element are kept only when a sheet of the member may look for an ancestor of its name: a
  // sheet that comes later (a style element in the body) sees the others still open as elements
  // only * matches.
  void Enter(std::string_view local, const char** attributes) {
    if (ancestors_.Depth() >= kNamedAlways &&
        !(DependsOnContext() && cascade_.MayBeAncestor(local))) {
      ancestors_.EnterUnnamed();
      return;
    }
    const char* id = FindAttribute(attributes, "id");
    const char* classes = FindAttribute(attributes, "class");
    ancestors_.Enter({local, id ? id : "", classes ? classes : ""});
  }
  void Leave() { ancestors_.Leave(); }

  // The style of an element (its local name, id, class and style attributes, each may be null)
  // among the elements entered and not left.
  CssStyle StyleOf(std::string_view local, const char* id, const char* classes,
                   const char* inlineStyle) const {
    return cascade_.StyleOf({local, id ? id : "", classes ? classes : ""}, ancestors_,
                            inlineStyle ? inlineStyle : "");
  }
  // Whether elements of one name and classes may differ in style by their id or ancestors, so
  // that a style found for one element is not simply another's of the same attributes.
  bool DependsOnContext() const { return cascade_.DependsOnContext(); }
  // Where styles depend on context, equal at two elements only when the same ancestors are open
  // around both, 0 everywhere else: the style of an element holds for the next one of the same
  // name and attributes while this is unchanged.
  std::uint64_t ContextStamp() const { return DependsOnContext() ? ancestors_.Stamp() : 0; }

  // Takes over the linked sheets that part, reading later members of the same book on its own,
  // read: false, taking nothing, when this reader would have read them otherwise (the book's
  // budget of sheet bytes decides differently once they are counted here).
  bool Adopt(EpubStyles& part);

 private:
  bool Allow(std::size_t bytes);

  ResourceReader& files_;
  std::unordered_map<std::string, std::unique_ptr<CssStyleSheet>> linked_;
  // The bytes of each linked sheet read, in the order read; 0 for one left out.
  std::vector<std::pair<std::string, std::size_t>> readOrder_;
  bool budgetRefused_ = false;                       // a sheet was left out for the book's budget
  std::vector<std::unique_ptr<CssStyleSheet>> own_;  // of the member's style elements
  CssCascade cascade_;
  CssAncestors ancestors_;
  std::string gathered_;
  int gatherDepth_ = 0;  // of the style element gathered; 0 when none
  std::size_t bookBytes_ = 0;
};

}  // namespace tovin
