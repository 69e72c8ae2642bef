/*
 * Decides what a click on the page means and returns it as a ClickAction, without carrying it out.
 * ActionForClick tries bookmark, link and word in turn, and the first that applies wins. Links go
 * through ActionForLink, which resolves the anchor and fetches the text with NoteText when a
 * pop-up is due.
 */
#include "view/ClickActions.h"

#include <unicode/uchar.h>

#include "core/TextFile.h"
#include "records/Book.h"
#include "records/BookState.h"

namespace tovin {

namespace {

// A note longer than this is cut: the box shows at most a page anyway.
constexpr std::size_t kNoteLimit = 2000;
// Blank paragraphs count towards this limit too, although they add no text.
constexpr int kNoteParagraphs = 12;

bool IsWordCharacter(char16_t c) {
  return c == u'\'' || c == u'-' || c == u'\u2019' || u_isalpha(c);
}

}  // namespace

// In "don't go" offset 3, the apostrophe, gives "don't", while offset 5, the space, gives an empty
// string, as does an offset outside the text.
std::u16string WordAt(std::u16string_view text, int offset) {
  if (offset < 0 || offset >= static_cast<int>(text.size())) return {};
  std::size_t begin = static_cast<std::size_t>(offset);
  std::size_t end = begin;
  while (begin > 0 && IsWordCharacter(text[begin - 1])) --begin;
  if (!IsWordCharacter(text[end])) return {};
  while (end < text.size() && IsWordCharacter(text[end])) ++end;
  return std::u16string(text.substr(begin, end - begin));
}

std::u16string NoteText(Document& document, const FilePos& anchor) {
  const int body = anchor.body;
  const int count = document.TextFileFor(body).ParagraphCount(body);
  std::u16string text;
  bool hadText = false;
  for (int para = anchor.para; para < count && para < anchor.para + kNoteParagraphs; ++para) {
    const Paragraph paragraph = document.GetParagraph(body, para);
    if (paragraph.Text().find_first_not_of(u' ') == std::u16string_view::npos) continue;
    const bool heading = (paragraph.flags & kParaHeading) != 0;
    // Headings at the start, such as a note's number, are kept; one after ordinary text belongs to
    // what follows.
    if (heading && hadText) break;
    hadText = hadText || !heading;
    if (!text.empty()) text += u"\r\n";
    text += paragraph.Text();
    if (text.size() >= kNoteLimit) {
      text.resize(kNoteLimit);
      text += u'\u2026';
      break;
    }
  }
  return text;
}

ClickAction ActionForLink(Book& book, const ParagraphItem& link, bool notePopups) {
  FilePos target;
  const std::u16string_view name = link.target;
  // Only names that start with "#" are looked up, so an outside address ends in a beep just as an
  // unknown anchor does.
  if (!name.starts_with(u'#') || !book.Main().FindAnchor(name.substr(1), target))
    return {ClickAction::Kind::Beep, {}, {}};
  if (notePopups && (target.body > 0 || link.note))
    return {ClickAction::Kind::NotePopup, NoteText(book, target), target};
  return {ClickAction::Kind::FollowLink, {}, target};
}

ClickAction ActionForClick(Book& book, const HitResult& hit, bool notePopups,
                           bool dictionarySelected) {
  if (!hit.onCharacter) return {};
  const FilePos at = hit.pos;
  const BookState& state = book.State();
  const int bookmark = state.Find(at, FindMode::BookmarkBefore);
  if (bookmark >= 0 && bookmark < state.EntryCount()) {
    const FilePos mark = state.Entry(bookmark).pos;
    // For a click at offset 10 a bookmark at 8 still counts, and one at 7 does not.
    if (mark.body == at.body && mark.para == at.para && mark.offset >= at.offset - 2)
      return {ClickAction::Kind::BookmarkNote, state.EntryText(bookmark, &book), mark};
  }
  const Paragraph paragraph = book.GetParagraph(at.body, at.para);
  // The end is exclusive: an item at 5 of length 3 covers 5, 6 and 7. A link that only beeps also
  // ends the search, so its word is not looked up.
  for (const ParagraphItem& item : paragraph.Items())
    if (at.offset >= item.start && at.offset < item.start + item.length)
      return ActionForLink(book, item, notePopups);
  if (dictionarySelected) {
    std::u16string word = WordAt(paragraph.Text(), at.offset);
    if (!word.empty()) return {ClickAction::Kind::LookUp, std::move(word), at};
  }
  return {};
}

}  // namespace tovin
