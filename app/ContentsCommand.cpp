/*
 * Runs the contents dialog over a tree built for the open book and carries out its answer. Edits
 * wait in the tree and the book's state while the dialog is open. On OK the highlight edits are
 * applied first, then the bookmark edits, and only then does the view move.
 */
#include "app/ContentsCommand.h"

#include "app/ContentsTree.h"
#include "core/TextFile.h"
#include "layout/TextFormatter.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "resources/CommandIds.h"
#include "view/ViewController.h"

namespace tovin {

bool ContentsCommand::OnCommand(unsigned id) {
  if (id != command::kContents) return false;
  ViewController* view = view_();
  Book* book = view ? view->GetDocument() : nullptr;
  // Still answers true: the command is this target's even when there is nothing to show.
  if (!book || !view->Formatter()) return true;
  BookState& state = book->State();
  if (state.EntryCount() == 0 && state.Highlights().Empty() && book->Main().BodyCount() < 2)
    return true;
  ContentsTree tree(state, *book, view->Formatter()->PageStart());
  const std::optional<int> chosen = run_(tree);
  if (!chosen) {
    // Pending highlight edits live in the tree and go with it; only those held by the state need
    // dropping.
    state.CancelEdits();
    return true;
  }
  const std::optional<Highlight> highlight = tree.ApplyHighlightEdits(*chosen);
  // A highlight row is passed on as no selection, so bookmark edits are applied without a jump;
  // the copied highlight is visited afterwards.
  ApplyContentsChoice(*view, tree.IsHighlight(*chosen) ? ContentsTree::kNoSelection : *chosen);
  if (highlight) view->VisitHighlight(*highlight);
  return true;
}

bool ContentsCommand::OnUpdateCommand(unsigned id, CommandState& state) {
  if (id != command::kContents) return false;
  ViewController* view = view_();
  Book* book = view ? view->GetDocument() : nullptr;
  state.enabled = book && (book->State().EntryCount() > 0 || !book->State().Highlights().Empty());
  return true;
}

void ApplyContentsChoice(ViewController& view, int data) {
  Book* book = view.GetDocument();
  if (!book) return;
  BookState& state = book->State();
  const int before = state.EntryCount();
  // The checks below use the answer, not the data passed in, because deletions can change which
  // index an entry has.
  data = state.ApplyEdits(data);
  // Edited and deleted bookmarks are written at once.
  view.SavePosition();
  // The view's current entry counts entries; once some are gone it may name another one.
  if (state.EntryCount() != before) view.SetCurrentEntry(-1);
  if (data == ContentsTree::kNoSelection) return;
  if (data < 0) {
    // Body 0 has data -1 and body 1 has -2. kNoSelection is negative too, so it must be ruled out
    // before this.
    const int body = ~data;
    if (body >= book->Main().BodyCount()) return;
    view.PushHistory();
    view.GoTo(FilePos{0, 0, body});
    return;
  }
  if (data >= state.EntryCount()) return;
  view.PushHistory();
  view.GoTo(state.Entry(data).pos);
  view.ShowEntryNote(data);
}

}  // namespace tovin
