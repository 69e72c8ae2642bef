#pragma once

#include <string>
#include <string_view>

#include "core/FilePos.h"
#include "view/Selection.h"

namespace tovin {

class Book;
class Document;
struct ParagraphItem;

// What a click on a character of the page does before it may turn the page, in this order: the
// note of a bookmark at most two characters before it, a link under it, the word under it when a
// dictionary is selected.
struct ClickAction {
  enum class Kind {
    None,          // nothing here: the paging rule applies
    BookmarkNote,  // show text, the bookmark's note
    FollowLink,    // jump to target with a history entry
    NotePopup,     // show text, the note the link leads to; following it jumps to target
    Beep,          // a link that leads nowhere this reader goes
    LookUp,        // look text, the word, up in the dictionary
  };
  Kind kind = Kind::None;
  std::u16string text;
  FilePos target;
};

// A link's own part of that: a jump, a note's pop-up or a beep.
ClickAction ActionForLink(Book& book, const ParagraphItem& link, bool notePopups);

// notePopups: a link into a body other than the first (a note) shows the note instead of
// jumping. Outside addresses are never opened.
ClickAction ActionForClick(Book& book, const HitResult& hit, bool notePopups,
                           bool dictionarySelected);

// The word around a character: letters, apostrophes and hyphens before and after it; empty when
// the character itself is none of them.
std::u16string WordAt(std::u16string_view text, int offset);

// The text of a note for the pop-up box: the paragraphs from the anchor to the next heading that
// follows text, at most a screenful, joined by CR LF.
std::u16string NoteText(Document& document, const FilePos& anchor);

}  // namespace tovin
