/*
 * Turns what an element says about its reading direction into a paragraph flag. DirectionOfElement
 * looks at dir first and at the language only when dir gives no answer; ApplyDirection writes the
 * result into the formatting state.
 */
#include "formats/markup/TextDirection.h"

#include <string_view>

#include "core/LanguageDirection.h"
#include "core/Paragraph.h"
#include "formats/markup/SmallXml.h"

namespace tovin {

namespace {

// Only a is folded, and only its ASCII letters, so b must come in lower case: "RTL" matches "rtl",
// but not the reverse.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const char c = a[k] >= 'A' && a[k] <= 'Z' ? static_cast<char>(a[k] - 'A' + 'a') : a[k];
    if (c != b[k]) return false;
  }
  return true;
}

}  // namespace

TextDirection DirectionOfElement(const char** attributes) {
  if (const char* dir = FindAttribute(attributes, "dir")) {
    if (SameLetters(dir, "rtl")) return TextDirection::RightToLeft;
    // "auto" asks for the first strong character, as an unmarked paragraph has it.
    if (SameLetters(dir, "ltr") || SameLetters(dir, "auto")) return TextDirection::LeftToRight;
  }
  // A dir with another value also ends up here. A parser that joins namespace and local name with
  // "|" delivers xml:lang under the first name.
  const char* language = FindAttribute(attributes, "http://www.w3.org/XML/1998/namespace|lang");
  if (!language) language = FindAttribute(attributes, "xml:lang");
  if (!language) language = FindAttribute(attributes, "lang");
  // An empty language stays Unsaid.
  if (!language || !*language) return TextDirection::Unsaid;
  return LanguageReadsRightToLeft(std::string_view(language)) ? TextDirection::RightToLeft
                                                              : TextDirection::LeftToRight;
}

void ApplyDirection(TextDirection direction, FormattingState& state) {
  if (direction == TextDirection::RightToLeft)
    state.flags |= kParaRightToLeft;
  else if (direction == TextDirection::LeftToRight)
    state.flags &= static_cast<std::uint8_t>(~kParaRightToLeft);
}

}  // namespace tovin
