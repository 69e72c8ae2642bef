/*
 * Turns clicks, selections and menu commands into changes to the book's highlights. A click on a
 * highlight keeps its key in target_ and runs a menu; the command that follows finds the highlight
 * again through Target and drops the key when done. Without a target, the colour commands make a
 * new highlight from the mouse selection through AddFromSelection. Changes to the list end in
 * Changed, which repaints the view.
 */
#include "view/HighlightCommands.h"

#include <algorithm>

#include "core/Document.h"
#include "core/TextFile.h"
#include "layout/HighlightSpans.h"
#include "layout/TextFormatter.h"
#include "records/Book.h"
#include "records/BookRecord.h"
#include "records/BookState.h"
#include "records/HighlightText.h"
#include "resources/CommandIds.h"
#include "view/CommandTarget.h"
#include "view/MouseInput.h"
#include "view/ReadingView.h"
#include "view/ViewHost.h"

namespace tovin {

namespace {

// A copied highlight is cut where a selection of the whole book would be unreasonable.
constexpr std::size_t kCopyLimit = 1 << 22;

std::optional<HighlightColour> ColourOf(unsigned id) {
  if (id < action::kHighlightYellow || id > action::kHighlightUnderline) return std::nullopt;
  // The colour command ids must be consecutive and in the order of HighlightColour, starting with
  // yellow. TargetItems relies on the same order when it adds the colour to the first id.
  return static_cast<HighlightColour>(id - action::kHighlightYellow);
}

std::vector<MenuItemText> TargetItems(HighlightColour current) {
  std::vector<MenuItemText> items{{u"Edit note...", action::kEditHighlightNote}};
  for (int c = 0; c < kHighlightColourCount; ++c) {
    const auto colour = static_cast<HighlightColour>(c);
    if (colour == current) continue;
    items.push_back({u"Colour: " + std::u16string(HighlightColourName(colour)),
                     action::kHighlightYellow + static_cast<unsigned>(c)});
  }
  items.push_back({u"Copy", command::kCopy});
  items.push_back({u"Remove highlight", action::kRemoveHighlight});
  return items;
}

bool Inside(const Rect& r, Point p, int slack) {
  // The right and bottom edges are exclusive: with a slack of 2, a rectangle from 10 to 20 accepts
  // 8 to 21.
  return p.x >= r.left - slack && p.x < r.right + slack && p.y >= r.top - slack &&
         p.y < r.bottom + slack;
}

}  // namespace

// Walks the selection's length through the paragraphs, whose breaks count for nothing. From offset
// 7 in a paragraph of length 10, a length of 8 uses up 3 there and ends at offset 5 of the next,
// if that one is long enough.
FilePos SelectionEnd(const Selection& selection, Document& document) {
  FilePos at = selection.Start();
  int remaining = selection.Length();
  const int count = document.TextFileFor(at.body).ParagraphCount(at.body);
  while (remaining > 0) {
    const int available = std::max(document.ParagraphLength(at.body, at.para) - at.offset, 0);
    // A length that just fits ends at this paragraph's end, not at offset 0 of the next.
    if (remaining <= available || at.para + 1 >= count) {
      // In the last paragraph the length is cut to what is left, but to no less than 1, so the
      // range does not come out empty.
      at.offset += std::min(remaining, std::max(available, 1));
      break;
    }
    remaining -= available;
    ++at.para;
    at.offset = 0;
  }
  return at;
}

std::vector<MenuItemText> HighlightCommands::SelectionItems() {
  return {{u"Highlight", action::kHighlightYellow},
          {u"Highlight: green", action::kHighlightGreen},
          {u"Highlight: blue", action::kHighlightBlue},
          {u"Highlight: pink", action::kHighlightPink},
          {u"Highlight: underline", action::kHighlightUnderline},
          {u"Highlight with note...", action::kHighlightWithNote}};
}

bool HighlightCommands::OnClick(Point window, Point page, const HitResult& hit) {
  Book* book = view_.GetDocument();
  if (!book || book->State().Highlights().Empty()) return false;
  // Note marks are tried before characters because a mark also answers to points a little outside
  // it, where no character need be hit.
  if (ShowNoteAt(page)) return true;
  if (!hit.onCharacter) return false;
  const HighlightList& list = book->State().Highlights();
  const std::optional<std::size_t> index = list.At(hit.pos);
  if (!index) return false;
  target_ = list[*index].Key();
  // If the key stayed after the menu answered false, the next colour command would recolour this
  // highlight instead of using the selection.
  if (!mouse_.RunMenu(TargetItems(list[*index].colour), window)) Forget();
  return true;
}

bool HighlightCommands::ShowNoteAt(Point page) {
  const TextFormatter* formatter = view_.Formatter();
  Book* book = view_.GetDocument();
  if (!formatter || !book) return false;
  const HighlightList& list = book->State().Highlights();
  for (int column = 0; column < formatter->ColumnCount(); ++column) {
    // Line positions are relative to their column: with a column width of 300 and a margin of 10,
    // the second column starts at 310.
    const int left = column * formatter->ColumnWidth() + formatter->Margin();
    for (const LineRecord& line : formatter->ColumnLines(column)) {
      const int top = line.y;
      // Spans are worked out only for lines near the click; the slack at the top lets a mark be
      // hit slightly above its line.
      if (page.y >= top - kNoteMarkSlack && page.y < top + line.height) {
        for (const HighlightSpan& span : LineHighlightSpans(line, list)) {
          if (!span.noteMark) continue;
          if (!Inside(NoteMarkRect(line, span, left + line.x, top), page, kNoteMarkSlack)) continue;
          mouse_.ShowPopup(list[span.highlight].note, page);
          return true;
        }
      }
    }
  }
  return false;
}

// The index is looked up anew on each call, since adding or removing highlights can shift it. A
// highlight that has gone gives nothing.
std::optional<std::size_t> HighlightCommands::Target() const {
  Book* book = view_.GetDocument();
  if (!target_ || !book) return std::nullopt;
  return book->State().Highlights().FindKey(*target_);
}

bool HighlightCommands::AddFromSelection(HighlightColour colour, std::u16string note) {
  Book* book = view_.GetDocument();
  const Selection& selection = mouse_.GetSelection();
  // A negative body is a dictionary article, which cannot be highlighted.
  if (!book || selection.Length() <= 0 || selection.Start().body < 0) return false;
  const FilePos start = selection.Start();
  // Both ends are worked out before the selection is cleared below.
  const FilePos end = SelectionEnd(selection, *book);
  // A store that cannot keep it has said so when it was opened: the highlight lasts the run.
  book->State().AddHighlight({start, end, colour, LocalTimeStamp(), std::move(note)});
  // The highlight shows in its own colour at once, not under the selection's.
  mouse_.SetSelection({}, 0);
  Changed();
  return true;
}

void HighlightCommands::Changed() { view_.RepaintAll(); }

bool HighlightCommands::OnCommand(unsigned id) {
  // The two note commands are not taken here, because they need a dialog; HighlightWithNote and
  // EditNote carry them out.
  if (!ColourOf(id) && id != action::kRemoveHighlight && id != command::kCopy) return false;
  Book* book = view_.GetDocument();
  const std::optional<std::size_t> target = Target();
  if (const std::optional<HighlightColour> colour = ColourOf(id)) {
    if (!target) {
      AddFromSelection(*colour, {});
      return true;
    }
    // The book needs no test of its own: Target finds nothing without one.
    BookState& state = book->State();
    // The present note is passed along so that a change of colour keeps it.
    state.ChangeHighlight(*target, *colour, state.Highlights()[*target].note);
    Forget();
    Changed();
    return true;
  }
  if (id == action::kRemoveHighlight) {
    if (target) book->State().RemoveHighlight(*target);
    Forget();
    Changed();
    return true;
  }
  // Copy is taken only for a clicked highlight. Otherwise the command is reported as unhandled,
  // and OnUpdateCommand makes the same distinction.
  if (id == command::kCopy && target) {
    const Highlight& h = book->State().Highlights()[*target];
    view_.Host().SetClipboardText(RangeText(*book, h.start, h.end, kCopyLimit));
    Forget();
    return true;
  }
  return false;
}

bool HighlightCommands::OnUpdateCommand(unsigned id, CommandState& state) const {
  if (!ColourOf(id) && id != action::kHighlightWithNote && id != action::kEditHighlightNote &&
      id != action::kRemoveHighlight && id != command::kCopy)
    return false;
  const bool target = Target().has_value();
  const Selection& selection = mouse_.GetSelection();
  // This is the test AddFromSelection makes, so the commands are not offered for a selection it
  // would refuse.
  const bool selected = selection.Length() > 0 && selection.Start().body >= 0;
  if (ColourOf(id)) {
    state.enabled = target || selected;
    return true;
  }
  if (id == action::kHighlightWithNote) {
    state.enabled = selected;
    return true;
  }
  if (id == action::kEditHighlightNote || id == action::kRemoveHighlight) {
    state.enabled = target;
    return true;
  }
  if (id == command::kCopy && target) {
    state.enabled = true;
    return true;
  }
  return false;
}

void HighlightCommands::Visit(const Highlight& highlight) {
  // The history entry must precede the move, or it would hold the highlight's page and not the one
  // being left.
  view_.PushHistory();
  view_.GoTo(highlight.start);
  current_ = highlight.start;
  if (!highlight.note.empty()) mouse_.ShowNoteAt(highlight.start, highlight.note);
}

void HighlightCommands::HighlightWithNote(const NoteDialog& runDialog) {
  const Selection& selection = mouse_.GetSelection();
  if (!view_.GetDocument() || selection.Length() <= 0) return;
  // Only a cancelled dialog gives no note; an empty one still makes a highlight. AddFromSelection
  // tests the selection again after the dialog has closed.
  if (std::optional<std::u16string> note = runDialog(u""))
    AddFromSelection(HighlightColour::Yellow, std::move(*note));
}

void HighlightCommands::EditNote(const NoteDialog& runDialog) {
  Book* book = view_.GetDocument();
  const std::optional<std::size_t> target = Target();
  if (!book || !target) return;
  // A copy is taken because the stored highlight may change or go while the dialog is open.
  const Highlight h = book->State().Highlights()[*target];
  const std::optional<std::u16string> note = runDialog(h.note);
  // The dialog ran an event loop of its own: the book, or the highlight, may have gone since.
  const std::optional<std::size_t> still = Target();
  if (note && view_.GetDocument() == book && still) {
    // The new index is used, as the old one may name another highlight by now.
    book->State().ChangeHighlight(*still, h.colour, *note);
    Changed();
  }
  // The target is dropped after a cancelled dialog too, so that later commands act on the
  // selection again.
  Forget();
}

}  // namespace tovin
