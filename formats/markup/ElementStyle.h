#pragma once

#include <cstdint>
#include <string>

#include "core/Attr.h"

namespace tovin {

// The value of a style field that leaves the current setting as it is.
inline constexpr int kInherit = 127;

// Role letters of a style: the letter at position k of kStyleLetters sets bit k of the flags.
inline constexpr char16_t kStyleLetters[] = u"apofestcdlqxrivbgh";

enum StyleRole : int {
  RoleSection = 1 << 0,       // a
  RoleParagraph = 1 << 1,     // p
  RoleBody = 1 << 2,          // o
  RoleFormatting = 1 << 3,    // f
  RoleEmptyBefore = 1 << 4,   // e
  RoleSpaceAfter = 1 << 5,    // s
  RoleTitle = 1 << 6,         // t
  RoleContent = 1 << 7,       // c
  RoleAnchor = 1 << 8,        // d
  RoleLink = 1 << 9,          // l
  RoleEmptyAfter = 1 << 10,   // q
  RoleBookStyle = 1 << 11,    // x
  RoleDescHeading = 1 << 12,  // r
  RoleDescItem = 1 << 13,     // i
  RoleStylesheet = 1 << 14,   // v
  RoleBinary = 1 << 15,       // b
  RoleImage = 1 << 16,        // g
  RoleHeading = 1 << 17,      // h
  // The letters the XHTML table of EPUB books reads otherwise.
  RoleList = RoleSection,       // a
  RoleListItem = RoleDescItem,  // i: its marker before it
  RoleLineBreak = RoleBinary,   // b
  RoleHidden = RoleStylesheet,  // v: no text
};

// How an element looks and what it means to the FictionBook reader. Every field except the
// flags may be kInherit.
struct ElementStyle {
  std::int8_t size = kInherit;  // font size step -100...100
  std::uint8_t bold = kInherit;
  std::uint8_t italic = kInherit;
  std::uint8_t colour = kInherit;  // 0 normal, 1...7 the highlight colours
  std::uint8_t align = kInherit;   // 0 default, 1 right, 2 centred, 4 justified
  std::uint8_t underline = kInherit;
  int flags = 0;
  int leftIndent = kInherit;  // negative: add the absolute value, else set
  int rightIndent = kInherit;
  int firstIndent = kInherit;
  // The looks the element adds to its text (kAttrLookBits): superscript or subscript, which
  // replace each other, strikethrough, monospace, small caps.
  Attr looks = 0;
  std::u16string name;  // shown in the Styles dialog; "*..." is never saved

  bool HasRole(int role) const { return (flags & role) != 0; }
  bool operator==(const ElementStyle&) const = default;
};

// The reader's formatting state that styles change.
struct FormattingState {
  Attr attr = 0;
  int leftIndent = 0;
  int rightIndent = 0;
  int firstIndent = 0;
  std::uint8_t flags = 0;
};

// Applies every field of the style that is not kInherit to the state.
void ApplyStyle(const ElementStyle& style, FormattingState& state);

}  // namespace tovin
