#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/FilePos.h"
#include "platform/Geometry.h"

namespace tovin {

class Document;
struct LineRecord;
class TextFormatter;

// What a picture says in the page's text when its book gives it no words.
inline constexpr std::u16string_view kPictureText = u"Picture";

// The page on screen as a screen reader reads it: the characters of its lines in reading order
// (the columns one after another, whatever the rotation), a line feed where a paragraph ends, a
// space where a line broke at spaces, nothing where a word was cut (its drawn hyphen is not
// read), and for a picture the words its book gives it (its alt text) or "Picture"; with each
// character its box on the unrotated page and the
// book position it shows. Offsets count UTF-16 code units.
class PageText {
 public:
  struct Line {
    int start = 0;  // offset of its first character
    int end = 0;    // offset after it, its line feed or space included
    Rect box;       // page coordinates
  };

  PageText() = default;
  // The page the formatter holds now; the pictures' words come from document, "Picture" for all
  // without one.
  explicit PageText(const TextFormatter& formatter, Document* document = nullptr);
  // Lines stacked from a point, as a box of text (the pop-up box's) shows them.
  PageText(std::span<const LineRecord> lines, Point origin);

  const std::u16string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  const std::vector<Line>& Lines() const { return lines_; }
  // The line holding offset (the last one for the end of the text); none on an empty page.
  const Line* LineAt(int offset) const;
  // A character's box; an empty box out of range.
  Rect CharacterBox(int offset) const;
  // The character whose box holds the page point, or -1.
  int OffsetAt(Point page) const;
  // The book position of a character; none for what the page adds (line feeds, spaces of a
  // break, the word of a picture after its first letter).
  std::optional<FilePos> PositionOf(int offset) const;
  // The book positions of the first character of [start, end) that shows one and after the last
  // such character; none when no character of the stretch shows a book position.
  std::optional<std::pair<FilePos, FilePos>> BookStretch(int start, int end) const;
  // The highlighted stretch, from its first to after its last highlighted character; none when
  // nothing on the page is highlighted.
  std::optional<std::pair<int, int>> Highlight() const { return highlight_; }

 private:
  struct PlacedLine {
    const LineRecord* record;
    Rect box;
  };
  void Build(const std::vector<PlacedLine>& placed);
  void Append(char16_t ch, const Rect& box, std::optional<FilePos> pos);
  // A picture's words, its book position at their first character.
  void AppendPicture(const LineRecord& line, int k, const Rect& box, const FilePos& pos);

  Document* document_ = nullptr;

  std::u16string text_;
  std::vector<Rect> boxes_;
  std::vector<std::optional<FilePos>> positions_;
  std::vector<Line> lines_;
  std::optional<std::pair<int, int>> highlight_;
};

}  // namespace tovin
