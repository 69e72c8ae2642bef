#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Attr.h"
#include "core/TableCell.h"

namespace tovin {

// A link (start and length inside the paragraph, target "#anchor" or an outside address) or a
// picture (start 0, length 0, target the picture's name).
struct ParagraphItem {
  int start = 0;
  int length = 0;
  std::u16string target;
  bool note = false;   // a link that says it leads to a note, wherever the note stands
  std::u16string alt;  // a picture's words for who cannot see it, as the book gives them

  friend bool operator==(const ParagraphItem&, const ParagraphItem&) = default;
};

// Paragraph flags.
inline constexpr std::uint8_t kParaRight = 0x01;
inline constexpr std::uint8_t kParaCenter = 0x02;
inline constexpr std::uint8_t kParaJustify = 0x04;
inline constexpr std::uint8_t kParaHeading = 0x08;  // a title or epigraph line
inline constexpr std::uint8_t kParaLeft =
    0x10;  // laid out as written: never justified nor hyphenated
inline constexpr std::uint8_t kParaRightToLeft =
    0x20;  // reads from right to left; without it the first strong character decides
inline constexpr std::uint8_t kParaPicture = 0x40;  // 32 spaces showing one picture item
inline constexpr std::uint8_t kParaAlignMask = kParaRight | kParaCenter | kParaJustify;

// Where a page begins before a paragraph besides what the heading rule says of headings: at the
// start of a chapter (a top-level section, an h1, a document of the book's spine) unless pages
// never begin at headings, and always where the book asks for a page break.
inline constexpr std::uint8_t kBreakChapter = 1;
inline constexpr std::uint8_t kBreakPage = 2;

// Characters of a picture paragraph.
inline constexpr int kPictureParagraphLength = 32;

// One paragraph as a TextFile hands it out: a value whose text, attributes and items are shared
// between copies and copied on the first change through a Mutable accessor, so a paragraph never
// points into the TextFile that made it. The default value (length 0, no arrays, every field 0)
// is the empty paragraph that stands for one that does not exist.
class Paragraph {
 public:
  Paragraph() = default;
  // Text with one attribute word per character; attrs may be empty (all 0) or as long as text.
  explicit Paragraph(std::u16string text, std::vector<Attr> attrs = {});
  // The picture paragraph: 32 spaces with attribute 0 and the one item {0, 32, name, alt}.
  static Paragraph Picture(std::u16string name, std::u16string alt = {});

  int Length() const { return data_ ? static_cast<int>(data_->text.size()) : 0; }
  bool IsEmpty() const { return Length() == 0; }
  std::u16string_view Text() const;
  std::span<const Attr> Attrs() const;
  std::span<const ParagraphItem> Items() const;

  // Appends one character; readers build paragraphs this way.
  void Append(char16_t c, Attr attr);
  void AddItem(ParagraphItem item);
  // Writable arrays; the caller keeps text and attributes the same length.
  std::u16string& MutableText();
  std::vector<Attr>& MutableAttrs();
  std::vector<ParagraphItem>& MutableItems();

  std::uint8_t flags = 0;
  int leftIndent = 0;  // 1/25 inch, 0..500
  int rightIndent = 0;
  int firstIndent = 0;           // ignored when right-aligned or centred
  std::uint8_t breakBefore = 0;  // 0, kBreakChapter or kBreakPage
  int spaceBefore = 0;           // 1/25 inch above it, none at the top of a page or column
  bool keepWithNext = false;     // the book asks for no page break after it
  TableCell cell;                // the table cell it is the text of, if any

 private:
  struct Data {
    std::u16string text;
    std::vector<Attr> attrs;
    std::vector<ParagraphItem> items;
  };
  Data& Own();

  std::shared_ptr<Data> data_;
};

}  // namespace tovin
