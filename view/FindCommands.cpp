/*
 * Runs the search for a pattern and shows each match as the mouse selection. Find only starts the
 * search and queues a step command, while FindNext advances the search and calls Step directly.
 * Step leaves the page alone when the match is already on it; without a match it clears the
 * selection, beeps and shows a message.
 */
#include "view/FindCommands.h"

#include "core/TextFile.h"
#include "layout/PageScene.h"
#include "layout/TextFormatter.h"
#include "platform/Format.h"
#include "records/Book.h"
#include "resources/CommandIds.h"
#include "view/MouseInput.h"
#include "view/ReadingView.h"
#include "view/ViewHost.h"

namespace tovin {

namespace {

// Of a long pattern the box shows the start.
constexpr std::size_t kMaxShown = 200;

}  // namespace

void FindCommands::Reset() {
  Book* book = view_.GetDocument();
  TextFormatter* formatter = view_.Formatter();
  if (!book || !formatter) return;
  const int body = formatter->PageStart().body;
  // The paragraph count is one past the last index: in a body of 120 paragraphs the search stands
  // at 120, with none left to search.
  search_.Reset({book->TextFileFor(body).ParagraphCount(body), 0, body});
}

void FindCommands::Find(
    const std::function<bool(std::u16string& text, bool& matchCase)>& runDialog) {
  TextFormatter* formatter = view_.Formatter();
  if (!formatter) return;
  std::u16string text = mouse_.SelectionText().value_or(search_.Pattern());
  bool matchCase = search_.MatchCase();
  // Cancelling the dialog or emptying the text leaves the previous search as it was.
  if (!runDialog(text, matchCase) || text.empty()) return;
  search_.Start(text, matchCase, formatter->PageStart().body);
  view_.Host().QueueCommand(command::kSearchStep);
}

void FindCommands::Step() {
  Book* book = view_.GetDocument();
  TextFormatter* formatter = view_.Formatter();
  if (!book || !formatter) return;
  std::optional<FilePos> match;
  if (search_.HasParagraphsLeft(*book)) {
    ViewHost& host = view_.Host();
    host.SetWaitCursor(true);
    match = search_.Step(*book);
    host.SetWaitCursor(false);
  }
  if (!match) {
    mouse_.SetSelection({}, 0);
    view_.RepaintAll();
    view_.Host().Beep();
    // The beep is easily missed: the page says what was not found.
    const PageGeometry& page = view_.MutableScene().geometry;
    mouse_.ShowPopup(FormatText(u"'%s' was not found", {FormatArg(search_.Pattern())}, kMaxShown),
                     {page.pageWidth / 2, page.clientHeight / 2});
    return;
  }
  // The page's end is exclusive, so a match exactly there belongs to the next page and needs the
  // move. The history entry comes first, to hold the page being left.
  if (*match < formatter->PageStart() || !(*match < formatter->PageEnd())) {
    view_.PushHistory();
    view_.MoveTo(*match);
  }
  mouse_.SetSelection(*match, static_cast<int>(search_.Pattern().size()));
  view_.RepaintAll();
}

void FindCommands::FindNext() {
  Book* book = view_.GetDocument();
  if (book && search_.Advance(*book)) Step();
}

bool FindCommands::CanFindNext() const {
  Book* book = view_.GetDocument();
  return book && search_.CanFindNext(*book);
}

}  // namespace tovin
