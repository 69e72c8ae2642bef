#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/markup/CssStyleSheet.h"

namespace tovin {

class EpubArchive;

// The CSS of an EPUB book as its spine members name it: the sheets a member's head links (each
// read from the archive once a book) and its style elements, in the order they appear, and the
// style they give each element of that member. A linked sheet larger than
// CssStyleSheet::kMaxBytes is ignored, and so is every new linked sheet once kMaxBookBytes of
// them are read; a style element is read as far as CssStyleSheet::kMaxBytes.
class EpubStyles {
 public:
  static constexpr std::size_t kMaxBookBytes = 4u << 20;

  explicit EpubStyles(EpubArchive& archive) : archive_(archive) {}

  // A new member: the sheets of the last one no longer apply.
  void StartMember();
  // A link element of the member at path: a style sheet it names applies from here on.
  void Link(std::string_view path, const char** attributes);
  // A style element opened at the given depth of hidden elements: its text is gathered until
  // the element of that depth ends.
  void StartStyleElement(const char** attributes, int depth);
  void Text(std::string_view text);
  void EndHidden(int depth);

  CssStyle StyleOf(std::string_view element, const char* classes, const char* inlineStyle) const {
    return cascade_.StyleOf(element, classes ? classes : "", inlineStyle ? inlineStyle : "");
  }

 private:
  bool Allow(std::size_t bytes);

  EpubArchive& archive_;
  std::unordered_map<std::string, std::unique_ptr<CssStyleSheet>> linked_;
  std::vector<std::unique_ptr<CssStyleSheet>> own_;  // of the member's style elements
  CssCascade cascade_;
  std::string gathered_;
  int gatherDepth_ = 0;  // of the style element gathered; 0 when none
  std::size_t bookBytes_ = 0;
};

}  // namespace tovin
