/*
 * Keeps one opened dictionary in step with the active entry of the dictionary list and lends it to
 * the current book, which reaches its articles as body -1. LookUp, EnterDictionaryMode and Select
 * go through LoadSelected, whose result tells them whether to go on; then the book finds the
 * article and the view moves to it. The book gets only a raw pointer while loaded_ owns the
 * dictionary, so the pointer must be replaced or cleared before the dictionary is destroyed.
 * FollowPage adjusts the frame's title after the page has changed.
 */
#include "view/DictionaryLookup.h"

#include <utility>

#include "core/TextFile.h"
#include "dict/DictionaryList.h"
#include "dict/OpenDictionary.h"
#include "layout/TextFormatter.h"
#include "platform/ErrorReport.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookNaming.h"
#include "resources/CommandIds.h"
#include "view/History.h"
#include "view/MouseInput.h"
#include "view/ReadingView.h"
#include "view/ViewHost.h"

namespace tovin {

namespace {

constexpr char16_t kLingvoEntry[] = u":Lingvo";
constexpr int kArticleBody = -1;

// A leading colon marks an entry that stands for a behaviour, not for a dictionary to open.
bool IsPseudoEntry(std::u16string_view entry) { return entry.starts_with(u':'); }

// The title the frame shows a book by.
std::u16string BookTitle(const std::u16string& path) { return Displayable(BookWindowTitle(path)); }

}  // namespace

DictionaryLookup::DictionaryLookup(ReadingView& view, History& history, const MouseInput& mouse)
    : view_(view), history_(history), mouse_(mouse) {}

DictionaryLookup::~DictionaryLookup() {
  // The book may outlive this part of the view; it must not keep pointing at the dictionary.
  if (Book* book = view_.GetDocument(); book && book->Secondary() == loaded_.get())
    book->SetSecondary(nullptr);
}

const std::u16string& DictionaryLookup::SelectedName() const {
  if (!selected_) {
    const DictionaryList list = ReadDictionaryList();
    // The index is used as it comes, so the list must hold an entry at its active position. The
    // copy stays until ListChanged drops it or LoadSelected overwrites it.
    selected_ = list.entries[static_cast<std::size_t>(list.active)];
  }
  return *selected_;
}

bool DictionaryLookup::Selected() const { return SelectedName() != kDisableEntry; }

DictionaryLookup::Load DictionaryLookup::LoadSelected() {
  // The list is read even when selected_ holds a value, and selected_ is brought up to date with
  // it.
  const DictionaryList list = ReadDictionaryList();
  const std::u16string& entry = list.entries[static_cast<std::size_t>(list.active)];
  selected_ = entry;
  if (IsPseudoEntry(entry)) return Load::Pseudo;
  Book* book = view_.GetDocument();
  if (loaded_ && entry == loadedPath_) {
    // Nothing is reopened, but the view may show another book since the dictionary was loaded, and
    // that one needs the pointer too.
    if (book) book->SetSecondary(loaded_.get());
    return Load::Kept;
  }
  std::u16string error;
  std::unique_ptr<DictionaryText> opened = OpenDictionary(entry, error);
  // On failure loaded_ and loadedPath_ are untouched: the former dictionary stays lent, and the
  // next call tries the new entry again.
  if (!opened) {
    ReportErrorText(error);
    return Load::Failed;
  }
  // The book lets go of the old dictionary before it goes.
  const std::unique_ptr<DictionaryText> old = std::exchange(loaded_, std::move(opened));
  loadedPath_ = entry;
  if (book) book->SetSecondary(loaded_.get());
  // Positions in the old dictionary's articles mean nothing in the new one.
  history_.RemoveBody(kArticleBody);
  return Load::Changed;
}

void DictionaryLookup::LookUp(std::u16string_view word) {
  // This is tested before LoadSelected, which would answer Pseudo and leave the word unremembered.
  if (SelectedName() == kLingvoEntry) {
    lastWord_ = word;
    return;
  }
  const Load load = LoadSelected();
  if (load == Load::Failed || load == Load::Pseudo) return;
  Book* book = view_.GetDocument();
  FilePos article;
  // A word that is not found leaves the page, the history and the last word as they were.
  if (!book || !book->FindInSecondary(word, article)) return;
  // The history entry is made before the move so that it holds the page being left.
  view_.PushHistory();
  view_.GoTo(article);
  lastWord_ = word;
}

void DictionaryLookup::LookUpTyped(std::u16string_view word) {
  // This searches whatever dictionary the book already has, without reading the list again.
  Book* book = view_.GetDocument();
  FilePos article;
  if (!book || !book->FindInSecondary(word, article)) return;
  view_.GoTo(article);
  lastWord_ = word;
}

bool DictionaryLookup::EnterDictionaryMode() {
  const Load load = LoadSelected();
  if (load == Load::Failed) return false;
  if (load == Load::Pseudo) {
    ReportErrorText(u"No dictionary could be loaded.");
    return false;
  }
  Book* book = view_.GetDocument();
  TextFormatter* formatter = view_.Formatter();
  if (!book || !formatter) return false;
  // From a book, command 1 and the saved reading position must still lead back to where it was;
  // the empty document of a dictionary-mode start leaves nothing to come back to.
  if (formatter->PageStart().body != kArticleBody && book->Main().EndPosition(0) > 0)
    view_.PushHistory();
  view_.GoTo({0, 0, kArticleBody});
  return true;
}

void DictionaryLookup::Select(int index) {
  // The choice must be stored first, because LoadSelected takes it from the list and not from the
  // index.
  SelectDictionary(index);
  // Picking the dictionary that is already loaded gives Kept, so the page stays where it is.
  if (LoadSelected() != Load::Changed) return;
  Book* book = view_.GetDocument();
  TextFormatter* formatter = view_.Formatter();
  if (!book || !formatter || formatter->PageStart().body != kArticleBody) return;
  FilePos article{0, 0, kArticleBody};
  // A last word of one character or none is not searched for. The position is set again after a
  // failed search so that the first article is shown whatever the search left in it.
  if (lastWord_.size() <= 1 || !book->FindInSecondary(lastWord_, article))
    article = {0, 0, kArticleBody};
  view_.GoTo(article);
}

void DictionaryLookup::FollowPage() {
  Book* book = view_.GetDocument();
  TextFormatter* formatter = view_.Formatter();
  if (!book || !formatter) return;
  const bool showing = formatter->PageStart().body == kArticleBody;
  // The title is set only when the page crosses between book and dictionary, not after every
  // layout.
  if (showing == showingArticle_) return;
  showingArticle_ = showing;
  view_.Host().SetTitle(showing ? std::u16string(u"TR: Dictionary") : BookTitle(book->FileName()));
}

bool DictionaryLookup::OnCommand(unsigned id) {
  if (id == action::kLookUpSelection) {
    // The command counts as handled even when lookup is disabled or nothing is selected.
    if (!Selected()) return true;
    if (const std::optional<std::u16string> text = mouse_.SelectionText()) LookUp(*text);
    return true;
  }
  // The range test also keeps the unsigned subtraction below from wrapping round.
  if (id < command::kDictionaryFirst || id > command::kDictionaryLast) return false;
  Select(static_cast<int>(id - command::kDictionaryFirst));
  return true;
}

bool DictionaryLookup::OnUpdateCommand(unsigned id, CommandState& state) {
  if (id == action::kLookUpSelection) {
    state.enabled = Selected() && mouse_.GetSelection().Length() > 0;
    return true;
  }
  return id >= command::kDictionaryFirst && id <= command::kDictionaryLast;
}

}  // namespace tovin
