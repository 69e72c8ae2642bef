#pragma once

#include <string>
#include <vector>

#include "core/FilePos.h"
#include "layout/FocusMark.h"
#include "platform/Geometry.h"

namespace tovin {

class Book;
class TextFormatter;

// A place on the page that a keyboard user can move to and act on as a click on it would: a
// link that leads somewhere in the book, and the note mark of a highlight.
struct LinkStop {
  enum class Kind {
    Link,           // jumps to target
    Note,           // a note's link: shows the note at target in the pop-up box
    HighlightNote,  // the mark of a highlight's note: shows text, the note
  };
  Kind kind = Kind::Link;
  // What the focus mark covers: the link's characters, or the last piece of the highlight.
  FocusMark mark;
  // What a screen reader names it by: the link's text, or the highlight's note.
  std::u16string text;
  // Where it shows, in page coordinates: a box for each line a link runs over, the mark of a
  // note.
  std::vector<Rect> boxes;
  FilePos target;
};

// The stops of the page the formatter holds, in reading order (the columns one after another,
// the order a screen reader reads the page in). A link that leads nowhere this reader goes (an
// outside address, a missing anchor) is none. notePopups: a note's link shows the note, as a
// click does with "NotePopups".
std::vector<LinkStop> PageLinks(Book& book, const TextFormatter& formatter, bool notePopups);

}  // namespace tovin
