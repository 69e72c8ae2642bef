#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FilePos.h"
#include "layout/BookHyphenation.h"
#include "layout/CoordinateMapper.h"
#include "layout/DrawContext.h"
#include "layout/PageRenderer.h"
#include "layout/PageScene.h"
#include "records/BookmarkCommands.h"
#include "settings/DisplayOptions.h"
#include "settings/LayoutOptions.h"
#include "view/Autoscroll.h"
#include "view/CommandTarget.h"
#include "view/DictionaryLookup.h"
#include "view/EntryNavigation.h"
#include "view/FindCommands.h"
#include "view/HighlightCommands.h"
#include "view/History.h"
#include "view/LinkFocus.h"
#include "view/MouseInput.h"
#include "view/ReadAloud.h"
#include "view/ReadingView.h"
#include "view/Selection.h"
#include "view/TypedInput.h"

namespace tovin {

class ColorProfile;
class Book;
struct ElementStyle;
class FontCache;
class TextFormatter;
class ViewHost;

// Identifiers of the view's timers.
enum ViewTimer : int {
  kTimerSavePosition = 1,
  kTimerHideInput = 2,
  kTimerAutoscroll = 3,
  kTimerClock = 4,
  kTimerSaveSoon = 5,
};
inline constexpr int kSavePositionPeriod = 300000;  // milliseconds
// The position is written this soon after the page moved, so that a crash loses at most this.
inline constexpr int kSaveSoonDelay = 3000;
inline constexpr int kHideInputPeriod = 2000;
inline constexpr int kClockPeriod = 2000;

// The reading view without its window: it holds the open book, the formatter with the page on
// screen, the geometry, the gauge and the history, pages and jumps through the book and keeps the
// reading position, and turns the window's keys, typed characters, wheel and clicks into
// commands and jumps. It reaches the window only through its host. The mouse with the selection
// and the pop-up box, the search and the dictionary are parts of their own that it owns and
// routes to.
class ViewController : public CommandTarget, private TypedInputHost, private ReadingView {
 public:
  enum class StepUnit { Line, Page, File };

  // Reads the display and layout options and the colours, as the view does when it is made.
  explicit ViewController(ViewHost& host, GaugeSources sources = GaugeSources::System(),
                          FontCache* cache = nullptr, ColorProfile* colours = nullptr);
  // Saves the reading position, keeps only the "NumBookmarks" most recent book records and
  // releases the book.
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // Off for a viewer that must leave the reader's book records alone (the tool): positions are
  // then neither saved nor the records pruned.
  void SetSavesPositions(bool saves) { savesPositions_ = saves; }
  // Shows the page with these options instead of the stored ones, without writing them.
  void UseOptions(const DisplayOptions& display, const LayoutOptions& layout);

  // Once, after the view has its window: the client size, the geometry, the timers.
  void InitAfterAttach(const Rect& client);
  // Takes a book: saves the position of the one it replaces, positions the new one where it was
  // last read and records that.
  void SetDocument(std::unique_ptr<Book> document);
  // The window's new client size; zero sizes are ignored.
  void Resize(int width, int height);
  void UpdateGeometry();

  void GoTo(const FilePos& pos) override;
  void MoveTo(const FilePos& pos) override;
  void PushHistory() override;
  FilePos BookPosition() const;
  // Writes the book's record when it changed: the position, the format and the bookmarks.
  void SavePosition();
  // What the end of the program writes: the position, then only the "NumBookmarks" most recent
  // book records are kept. The destructor does it again, which then writes nothing new.
  void SaveForExit();
  void Step(bool backward, StepUnit unit);
  void RepaintAll() override;
  void JumpToPercent(int percent);
  void NextSection();
  void PreviousSection();
  void NextEntry();
  void PreviousEntry();
  void Back();
  void Forward();
  void ReturnFromDictionary();
  // Dictionary mode ("-d"): the selected dictionary's first article; false when none loaded.
  bool EnterDictionaryMode() { return dictionary_.EnterDictionaryMode(); }
  // The "Dictionary" setting was edited outside the view.
  void DictionaryListChanged() { dictionary_.ListChanged(); }
  const DictionaryLookup& Dictionary() const { return dictionary_; }
  void Rotate();
  // Sets the current contents entry and shows a bookmark's note when it is on the page.
  void ShowEntryNote(int index);

  void RepaintGauge() override;
  void RepaintGaugeIfChanged() override;
  void RepaintLine(int column, int k, Colour underline) override;

  // The window's paint pass over a window rectangle.
  void Paint(DrawingSurface& surface, const Rect& window);
  void OnTimer(int id);

  // Every command but the autoscroll ones stops autoscroll before it runs; the window calls
  // this for the commands it answers itself.
  void PrepareForCommand(unsigned id);
  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(unsigned id, CommandState& state) override;
  // "Styles...": runDialog edits a copy of the element styles; after a change the book is parsed
  // again and the page laid out again from its start.
  void EditStyles(const std::function<bool(std::vector<ElementStyle>& copy)>& runDialog);
  // After the book was parsed again in place: the page from its start, "Find next" with nothing
  // to continue.
  void ShowFromStart();
  // "Add bookmark...": runDialog shows the proposed text and answers the text on OK; the
  // bookmark goes into the book's record and its tick shows at once.
  void AddBookmark(const BookmarkTextDialog& runDialog);
  // "Find...": see FindCommands::Find.
  void Find(const std::function<bool(std::u16string& text, bool& matchCase)>& runDialog) {
    find_.Find(runDialog);
  }
  // "Highlight with note..." and "Edit note...": runDialog shows the note.
  void HighlightWithNote(const NoteDialog& runDialog) { highlights_.HighlightWithNote(runDialog); }
  void EditHighlightNote(const NoteDialog& runDialog) { highlights_.EditNote(runDialog); }
  void VisitHighlight(const Highlight& highlight) { highlights_.Visit(highlight); }
  // What "Add bookmark..." proposes: the selection when it is in the body shown.
  BookmarkProposal ProposeBookmark() const;

  // Input from the window, points in window coordinates. A key-down answers false when no
  // binding took it, for the window's default handling; nowMs counts from system start.
  bool OnKeyDown(std::uint32_t key, bool autoRepeat, std::uint64_t nowMs);
  void OnChar(char16_t ch, bool autoRepeat);
  void OnHotKey(std::uint32_t key);
  // Tab, or Shift+Tab when backward: the focus moves through the page's links and notes; false
  // when the key is left to empty what is being typed.
  bool OnTab(bool backward) { return links_.OnTab(backward, !typed_.Text().empty()); }
  void OnWheel(int delta);
  void OnDoubleClick(Point window);
  void OnButtonDown(Point window) { mouse_.OnButtonDown(window); }
  void OnMouseMove(Point window) { mouse_.OnMouseMove(window); }
  void OnButtonUp(Point window) { mouse_.OnButtonUp(window); }
  // The window gained or lost the keyboard focus.
  void OnFocus(bool gained) { autoscroll_.OnFocus(gained); }
  // Keeps the session awake while autoscroll runs; borrowed.
  void SetIdleInhibitor(IdleInhibitor* inhibitor) { autoscroll_.SetIdleInhibitor(inhibitor); }
  const Autoscroll& GetAutoscroll() const { return autoscroll_; }
  // The speech service that reads aloud, and what keeps the session awake while it speaks;
  // both borrowed.
  void SetSpeechEngine(SpeechEngine* engine) { readAloud_.SetEngine(engine); }
  void SetReadingInhibitor(IdleInhibitor* inhibitor) { readAloud_.SetIdleInhibitor(inhibitor); }
  const ReadAloud& GetReadAloud() const { return readAloud_; }
  const std::u16string& TypedText() const { return typed_.Text(); }

  Book* GetDocument() const override { return document_.get(); }
  TextFormatter* Formatter() const override { return formatter_.get(); }
  const History& GetHistory() const { return history_; }
  const PageScene& Scene() const { return scene_; }
  const DisplayOptions& Display() const { return display_; }
  const LayoutOptions& Layout() const { return layout_; }
  const CoordinateMapper& Mapper() const override { return mapper_; }
  const Selection& GetSelection() const { return mouse_.GetSelection(); }
  void Select(const FilePos& start, int length) { mouse_.SetSelection(start, length); }
  int CurrentEntry() const { return currentEntry_; }
  void SetCurrentEntry(int index) { currentEntry_ = index; }
  const TextSearch& Search() const { return find_.Search(); }
  const LinkFocus& Links() const { return links_; }

 private:
  bool IsPictureBook() const;
  void UpdateClockTimer();
  // Starts timer 5 once the page has left the stored position, unless it runs already: paging on
  // writes the position at most every kSaveSoonDelay.
  void NotePageMoved();
  void ApplyDisplayOptions();
  void ToggleProgress(unsigned id);
  void OpenSiblingPicture(bool next);
  void OnProgressClick(int x);
  void JumpToEntry(int index);
  void Visit(const VisitTarget& target);

  // ReadingView
  ViewHost& Host() override { return host_; }
  FontCache& Cache() override { return cache_; }
  PageRenderer& Renderer() override { return renderer_; }
  PageScene& MutableScene() override { return scene_; }
  void ClickPage(Point page) override;
  bool DictionarySelected() const override { return dictionary_.Selected(); }
  void LookUp(std::u16string_view word) override { dictionary_.LookUp(word); }
  HighlightCommands& Highlighter() override { return highlights_; }
  bool TurnPage() override;
  bool HideBoxes() override;
  Colour AutoscrollUnderline() const override;

  // TypedInputHost
  int PageBody() const override;
  int ParagraphCount(int body) const override;
  int ParagraphLength(int body, int paragraph) const override;
  int ParagraphAt(int body, int position) const override;
  void GoTo(int paragraph, int offset, int body) override;
  void LookUpTypedWord(std::u16string_view word) override { dictionary_.LookUpTyped(word); }
  bool InputBoxAccepts(std::u16string_view text) const override;
  void ShowInputBox() override;
  void HideInputBox() override;
  void StopAutoscroll() override;
  int KeyRotation() const override;
  void QueueCommand(unsigned id) override;
  unsigned LastQueuedCommand() const override;

  // Lays out on a context of the host's measuring surface.
  template <typename Work>
  auto Measure(Work work);
  DrawingSurface& MeasuringSurface();

  ViewHost& host_;
  FontCache& cache_;
  ColorProfile& colours_;
  CoordinateMapper mapper_;
  DisplayOptions display_;
  LayoutOptions layout_;
  bool progressAllowed_ = true;
  PageScene scene_;
  History history_;
  int currentEntry_ = -1;
  bool clockRunning_ = false;
  bool saveSoonRunning_ = false;
  bool savesPositions_ = true;
  std::unique_ptr<Book> document_;
  std::unique_ptr<TextFormatter> formatter_;
  BookHyphenation hyphenation_;
  PageRenderer renderer_;
  TypedInput typed_{*this};
  std::uint32_t lastKey_ = 0;
  std::uint64_t lastKeyTime_ = 0;
  MouseInput mouse_{*this};
  HighlightCommands highlights_{*this, mouse_};
  FindCommands find_{*this, mouse_};
  DictionaryLookup dictionary_{*this, history_, mouse_};
  Autoscroll autoscroll_{*this};
  ReadAloud readAloud_{*this, mouse_};
  LinkFocus links_{*this, mouse_};
};

template <typename Work>
auto ViewController::Measure(Work work) {
  DrawContext dc(MeasuringSurface(), cache_);
  // Pictures decoded while laying out are laid onto the page they will be shown on.
  dc.SetBackColour(renderer_.PageBackground());
  return work(dc);
}

}  // namespace tovin
