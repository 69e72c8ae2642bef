/*
 * Each move has the formatter lay out another page and then repaints. Jumps first push the page
 * being left onto the history, which Back and Forward walk through. Stepping by line or page
 * pushes nothing. Visit, JumpToEntry and OpenSiblingPicture use the book unchecked and rely on
 * their callers having found a formatter.
 */
#include "core/TextFile.h"
#include "layout/TextFormatter.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "records/BookStore.h"
#include "settings/Parameters.h"
#include "view/EntryNavigation.h"
#include "view/LineSteps.h"
#include "view/PictureSiblings.h"
#include "view/ViewController.h"
#include "view/ViewHost.h"

// How the view moves through the book: pages, lines, sections, contents entries, history and
// the pictures beside a lone picture.
namespace tovin {

void ViewController::NotePageMoved() {
  if (saveSoonRunning_ || !savesPositions_ || !document_ || !formatter_) return;
  if (BookPosition() == document_->State().Position()) return;
  // A running timer is left alone, since starting it again would restart its period and steady
  // paging would keep putting the save off.
  host_.StartTimer(kTimerSaveSoon, kSaveSoonDelay);
  saveSoonRunning_ = true;
}

void ViewController::GoTo(const FilePos& pos) {
  if (!formatter_) return;
  Measure([&](DrawContext& dc) { return formatter_->FormatForward(dc, pos); });
  RepaintAll();
}

void ViewController::MoveTo(const FilePos& pos) {
  if (!formatter_) return;
  // GoTo formats from pos and repaints regardless; here ShowPosition decides, and nothing is
  // repainted when it answers false.
  if (Measure([&](DrawContext& dc) { return formatter_->ShowPosition(dc, pos); })) RepaintAll();
}

void ViewController::PushHistory() {
  if (formatter_) history_.Push(formatter_->PageStart());
}

FilePos ViewController::BookPosition() const {
  if (!formatter_) return {};
  const FilePos start = formatter_->PageStart();
  // Body -1 is never reported as a place in the book: the latest book position in the history
  // stands in for it, or a default FilePos when there is none.
  if (start.body != -1) return start;
  return history_.LatestBookPosition().value_or(FilePos{});
}

void ViewController::SavePosition() {
  if (savesPositions_ && document_ && formatter_) document_->SetLastPosition(BookPosition());
}

void ViewController::SaveForExit() {
  SavePosition();
  if (savesPositions_) PruneBooks(GetParameter(parameter::kNumBookmarks));
}

void ViewController::Step(bool backward, StepUnit unit) {
  if (!formatter_) return;
  TextFormatter& f = *formatter_;
  // Leaving here at either end of the text also keeps a useless entry out of the history.
  if (backward ? f.IsAtStart() : f.IsAtEnd()) return;
  // Taken before the layout changes the page: paging back lays out the page that ends where this
  // one starts.
  const FilePos start = f.PageStart();
  Measure([&](DrawContext& dc) {
    switch (unit) {
      case StepUnit::Line:
        return backward ? StepLineBack(f, dc) : StepLineForward(f, dc);
      case StepUnit::Page:
        return backward ? f.FormatBackward(dc, start, FilePos{}) : f.NextPage(dc);
      case StepUnit::File:
        PushHistory();
        if (backward) return f.FormatForward(dc, FilePos{0, 0, start.body});
        // Paragraphs count from 0, so with 40 of them {40, 0, body} lies just past the last, and
        // the page is filled backward from there.
        return f.FormatBackward(
            dc,
            FilePos{document_->TextFileFor(start.body).ParagraphCount(start.body), 0, start.body},
            FilePos{});
    }
    return false;
  });
  RepaintAll();
  // After a step, NextEntry and PreviousEntry have no current entry to go on from, only the page.
  currentEntry_ = -1;
}

void ViewController::JumpToPercent(int percent) {
  if (!formatter_ || percent < 0 || percent > 100) return;
  const int body = formatter_->PageStart().body;
  // Held in 64 bits so that percent * count cannot overflow in a long book; the division rounds
  // down, so 37 percent of 250 gives 92.
  const std::int64_t count = document_->TextFileFor(body).ParagraphCount(body);
  PushHistory();
  GoTo({static_cast<int>(percent * count / 100), 0, 0});
}

void ViewController::NextSection() {
  if (!formatter_) return;
  const FilePos end = formatter_->PageEnd();
  // The search runs from the end of the page to just past the body's last paragraph; without a
  // hit, neither page nor history changes.
  const FilePos bodyEnd{document_->TextFileFor(end.body).ParagraphCount(end.body), 0, end.body};
  if (auto i = NextSectionEntry(document_->State(), end, bodyEnd)) {
    PushHistory();
    MoveTo(document_->State().Entry(*i).pos);
  }
}

void ViewController::PreviousSection() {
  if (!formatter_) return;
  const auto target = PreviousSectionEntry(document_->State(), formatter_->PageStart());
  if (!target) return;
  // Step pushes the history itself for a File step, so pushing here too would record the page
  // twice.
  if (target->startOfFile) return Step(true, StepUnit::File);
  PushHistory();
  MoveTo(document_->State().Entry(target->entry).pos);
}

void ViewController::NextEntry() {
  if (!formatter_) return;
  Visit(NextVisit(document_->State(), currentEntry_, highlights_.Current(), formatter_->IsAtEnd(),
                  formatter_->PageEnd()));
}

void ViewController::PreviousEntry() {
  if (!formatter_) return;
  Visit(PreviousVisit(document_->State(), currentEntry_, highlights_.Current(),
                      formatter_->IsAtStart(), formatter_->PageStart()));
}

void ViewController::Visit(const VisitTarget& target) {
  if (target.highlight) highlights_.Visit(document_->State().Highlights()[*target.highlight]);
  if (target.entry) JumpToEntry(*target.entry);
}

void ViewController::JumpToEntry(int index) {
  // The push must come before MoveTo, which changes the page start it records, and the note comes
  // last because it needs the new page.
  PushHistory();
  MoveTo(document_->State().Entry(index).pos);
  ShowEntryNote(index);
}

void ViewController::ShowEntryNote(int index) {
  // The visits look at both the current highlight and the current entry, so the old highlight is
  // dropped when an entry takes over.
  highlights_.ForgetCurrent();
  mouse_.ShowEntryNote(index);
  currentEntry_ = index;
}

void ViewController::Back() {
  if (!formatter_) return;
  if (IsPictureBook()) return OpenSiblingPicture(false);
  if (auto pos = history_.Back(formatter_->PageStart())) GoTo(*pos);
}

void ViewController::Forward() {
  if (!formatter_) return;
  if (IsPictureBook()) return OpenSiblingPicture(true);
  if (auto pos = history_.Forward(formatter_->PageStart())) GoTo(*pos);
}

void ViewController::ReturnFromDictionary() {
  if (!formatter_) return;
  if (auto pos = history_.ReturnFromSecondary(formatter_->PageStart())) GoTo(*pos);
}

void ViewController::OpenSiblingPicture(bool next) {
  std::u16string path;
  // When no sibling opens, the current picture and the title stay as they are.
  if (auto opened = OpenPictureSibling(document_->FileName(), next, path)) {
    SetDocument(std::move(opened));
    // Either separator counts: "a/b\c.png" gives "c.png", and a path without one is shown whole.
    const std::size_t cut = path.find_last_of(u"/\\");
    host_.SetTitle(cut == std::u16string::npos ? path : path.substr(cut + 1));
  }
}

}  // namespace tovin
