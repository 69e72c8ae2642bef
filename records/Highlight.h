#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/FilePos.h"

namespace tovin {

// How a highlight is drawn: a colour under the text, or only a line below it.
enum class HighlightColour : int { Yellow = 0, Green, Blue, Pink, Underline };
inline constexpr int kHighlightColourCount = 5;

// "yellow", "green", "blue", "pink", "underline".
std::u16string_view HighlightColourName(HighlightColour colour);
// The colour of a name as HighlightColourName gives it, in any letter case.
std::optional<HighlightColour> ParseHighlightColour(std::u16string_view name);

// A stretch of one body the reader marked, from start up to (not including) end, with its colour
// and an optional note. Positions name characters, so a highlight survives every change of font,
// page size, columns and rotation. Start, end and the time it was made name it for good: a
// highlight keeps its identity through every change of colour or note, so that two copies of a
// book's highlights can be merged.
struct Highlight {
  FilePos start;
  FilePos end;
  HighlightColour colour = HighlightColour::Yellow;
  std::uint64_t created = 0;  // 100-ns units since 1 January 1601, as book records stamp
  std::u16string note;

  // The stored value name: "P,O,B;P,O,B;created".
  std::u16string Key() const;
  // The stored data: "P,O,B,P,O,B,colour,created,note" (the note as is: commas and line breaks
  // included). A colour name this reader does not know reads as yellow.
  std::u16string Format() const;
  static std::optional<Highlight> Parse(std::u16string_view data);

  bool Contains(const FilePos& pos) const { return start <= pos && pos < end; }
  // Ordered by start, then end, then creation: the order lists and the book's record keep.
  friend bool operator<(const Highlight& a, const Highlight& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.end != b.end) return a.end < b.end;
    return a.created < b.created;
  }
};

}  // namespace tovin
