/*
 * Connects a host window to an open book: it keeps the display options, the page geometry and the
 * text formatter in step, and sends commands and timers to the helpers that handle them. The scene
 * holds what the renderer draws, so changes to the book, the options or the window size are
 * written there first. UpdateGeometry then lays the page out again and RepaintAll invalidates the
 * window and tells the helpers that follow the page. Changing only one gauge item or one line
 * takes a shorter path that paints just that area.
 */
#include "view/ViewController.h"

#include <cstdint>
#include <string>

#include "core/TextFile.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "records/BookStore.h"
#include "records/BookmarkCommands.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "settings/Parameters.h"
#include "view/EntryNavigation.h"
#include "view/StyleEditor.h"
#include "view/ViewHost.h"

namespace tovin {

namespace {

constexpr int kGaugeFontSize = 9;
constexpr int kInputFontStep = 3;
constexpr int kInputBoxMaxWidth = 400;

}  // namespace

// A null cache or colour profile selects the shared instance. The options are loaded before the
// font cache, the mapper and the gauge are set up from them.
ViewController::ViewController(ViewHost& host, GaugeSources sources, FontCache* cache,
                               ColorProfile* colours)
    : host_(host),
      cache_(cache ? *cache : FontCache::Instance()),
      colours_(colours ? *colours : ColorProfile::Instance()),
      renderer_(scene_, mapper_, std::move(sources), cache_, colours_) {
  cache_.SetCapacity(GetParameter(parameter::kFontCacheSize));
  LoadDisplayOptions(display_);
  cache_.Configure(display_);
  LoadLayoutOptions(layout_);
  colours_.LoadColors();
  mapper_.SetOrientation(display_.orientation);
  scene_.gauge.items = layout_.progressItems;
}

// The timers stop first, and saving comes while the book still exists. The scene's plain pointers
// are cleared before their objects go, and the formatter goes before the book it was built on.
ViewController::~ViewController() {
  for (int id :
       {kTimerSavePosition, kTimerHideInput, kTimerAutoscroll, kTimerClock, kTimerSaveSoon})
    host_.KillTimer(id);
  SaveForExit();
  scene_.formatter = nullptr;
  scene_.document = nullptr;
  formatter_.reset();
  document_.reset();
}

DrawingSurface& ViewController::MeasuringSurface() { return host_.MeasuringSurface(); }

bool ViewController::IsPictureBook() const { return document_ && document_->Main().IsPicture(); }

void ViewController::InitAfterAttach(const Rect& client) {
  scene_.client = client;
  // The gauge is two units lower than its font's line, so a height of 14 gives 12. This has to be
  // known before UpdateGeometry shares out the page.
  scene_.geometry.gaugeHeight = Measure([](DrawContext& dc) {
    dc.SelectFont(true, kGaugeFontSize, kFontInterfaceText);
    return dc.FontMetrics().height - 2;
  });
  UpdateGeometry();
  host_.StartTimer(kTimerSavePosition, kSavePositionPeriod);
  UpdateClockTimer();
}

// Replaces the open book; a null pointer leaves the present one in place. Autoscroll and reading
// aloud end first, and the old book's position is saved while that book is still current.
void ViewController::SetDocument(std::unique_ptr<Book> document) {
  if (!document) return;
  autoscroll_.Stop();
  readAloud_.Forget();
  SavePosition();
  // The scene lets go of the formatter before it is destroyed, and the formatter is destroyed
  // before the book it refers to is replaced.
  scene_.formatter = nullptr;
  formatter_.reset();
  document_ = std::move(document);
  scene_.document = document_.get();
  progressAllowed_ = !document_->Main().IsPicture();
  formatter_ =
      std::make_unique<TextFormatter>(*document_, display_.justify != 0, display_.hyphenate != 0);
  scene_.formatter = formatter_.get();
  // Hyphenation is applied before UpdateGeometry below, whose Reformat is the first layout of the
  // new book.
  hyphenation_.Apply(display_, *document_, *formatter_);
  const FilePos stored = document_->State().Position();
  formatter_->ClampStart(stored.para, stored.offset, stored.body);
  // Selection, highlights, search, history and entry belong to the old book and are cleared before
  // the new page is shown.
  mouse_.Reset();
  highlights_.Forget();
  find_.Reset();
  history_.Clear();
  currentEntry_ = -1;
  SavePosition();
  UpdateGeometry();
  RepaintAll();
  // This comes after UpdateGeometry because the clock depends on whether the gauge is visible for
  // this book.
  UpdateClockTimer();
}

void ViewController::Resize(int width, int height) {
  // A window without width or height keeps its last layout.
  if (width == 0 || height == 0) return;
  // The page is laid out again: the marker would no longer sit on the line it names.
  autoscroll_.Stop();
  scene_.client = {0, 0, width, height};
  UpdateGeometry();
}

// Works out the page from the window and the options, then lays the text out again when a book is
// open. It does not invalidate the window, so callers that need a full repaint follow it with
// RepaintAll.
void ViewController::UpdateGeometry() {
  const Rect& client = scene_.client;
  // At 900 and 2700 the page lies sideways and the sides change places: a 240 by 320 client area
  // gives a page 320 wide and 240 high.
  const bool sideways = display_.orientation == 900 || display_.orientation == 2700;
  PageGeometry& g = scene_.geometry;
  g.pageWidth = sideways ? client.Height() : client.Width();
  g.clientHeight = sideways ? client.Width() : client.Height();
  g.columns = layout_.columns;
  g.margin = display_.margins;
  // Picture books have no gauge, whatever the option says.
  g.gaugeVisible = layout_.showProgress && progressAllowed_;
  // Both limits keep the width usable: zero columns count as one, and a very narrow page still
  // gets a column 1 wide. A page of 320 in 2 columns gives 160 each.
  g.columnWidth = std::max(1, g.pageWidth / std::max(1, g.columns));
  const int inputWidth = std::min(g.pageWidth, kInputBoxMaxWidth);
  const int inputLine = Measure([](DrawContext& dc) {
    dc.SelectStyledFont(kInputFontStep, kFontBold, true);
    return dc.FontMetrics().height;
  });
  // The box is centred: on a page 800 wide it is 400 wide and runs from 200 to 600.
  scene_.inputBox.left = (g.pageWidth - inputWidth) / 2;
  scene_.inputBox.right = scene_.inputBox.left + inputWidth;
  scene_.inputBox.top = 20;
  scene_.inputBox.bottom = inputLine + 24;
  if (formatter_) {
    // The new sizes go to the formatter before Reformat uses them. The links found on the old
    // layout are then forgotten, since their places may have changed.
    formatter_->SetGeometry(g.columnWidth, g.margin, g.TextHeight(), g.columns,
                            display_.orientation);
    Measure([this](DrawContext& dc) { return formatter_->Reformat(dc); });
    links_.Forget();
    host_.PageChanged();
  }
  scene_.popupVisible = false;
}

// Marks the whole window for painting without laying out the text, so any Reformat has to come
// before it. The dictionary and reading aloud then catch up with the page now shown.
void ViewController::RepaintAll() {
  scene_.popupVisible = false;
  host_.Invalidate(scene_.client);
  dictionary_.FollowPage();
  readAloud_.FollowPage();
  NotePageMoved();
  links_.Forget();
  host_.PageChanged();
}

void ViewController::ApplyDisplayOptions() {
  mapper_.SetOrientation(display_.orientation);
  // A formatter exists only together with a book, so document_ needs no test of its own here.
  // Justification and hyphenation are set before UpdateGeometry lays out the page with them.
  if (formatter_) {
    formatter_->SetJustify(display_.justify != 0);
    hyphenation_.Apply(display_, *document_, *formatter_);
  }
  UpdateGeometry();
  RepaintAll();
}

// Takes over both option sets as given, without writing them to the parameters as Rotate and
// ToggleProgress do for their changes.
void ViewController::UseOptions(const DisplayOptions& display, const LayoutOptions& layout) {
  display_ = display;
  layout_ = layout;
  cache_.Configure(display_.clearType, display_.fontFace, display_.fontSize, display_.bold != 0,
                   display_.orientation);
  scene_.gauge.items = layout_.progressItems;
  ApplyDisplayOptions();
  UpdateClockTimer();
}

void ViewController::Rotate() {
  // The steps run 0, 900, 1800, 2700 and back to 0. The new value is written before the options
  // are loaded again, so that loading does not bring back the old one.
  const int orientation = display_.orientation >= 2700 ? 0 : display_.orientation + 900;
  display_.orientation = orientation;
  WriteParameter(parameter::kOrientation, orientation);
  LoadDisplayOptions(display_);
  cache_.Configure(display_);
  ApplyDisplayOptions();
}

void ViewController::UpdateClockTimer() {
  // Time and battery share this one timer; with neither shown, or with the gauge hidden, it is not
  // needed.
  const bool wanted =
      scene_.geometry.gaugeVisible && (layout_.progressItems & (kProgressTime | kProgressBattery));
  if (wanted)
    host_.StartTimer(kTimerClock, kClockPeriod);
  else if (clockRunning_)
    host_.KillTimer(kTimerClock);
  clockRunning_ = wanted;
}

void ViewController::ToggleProgress(unsigned id) {
  if (id == command::kProgressEnable)
    layout_.showProgress = !layout_.showProgress;
  else
    layout_.progressItems ^= 1 << (id - command::kProgressPosition);
  scene_.gauge.items = layout_.progressItems;
  SaveLayoutOptions(layout_);
  // Showing or hiding the gauge changes the room left for text and needs a new layout; changing an
  // item needs just the gauge painted.
  if (id == command::kProgressEnable) {
    UpdateGeometry();
    RepaintAll();
  } else {
    RepaintGauge();
  }
  UpdateClockTimer();
}

void ViewController::RepaintGauge() {
  if (!formatter_ || !scene_.geometry.gaugeVisible) return;
  host_.PaintNow(mapper_.MapRect(scene_.geometry.GaugeRect(), scene_.client),
                 [this](DrawingSurface& surface) { renderer_.RepaintGauge(surface); });
}

void ViewController::RepaintGaugeIfChanged() {
  // UpdateGauge is asked last, so it is not called while the gauge is hidden, and a clock tick
  // that changes nothing paints nothing.
  if (!formatter_ || !scene_.geometry.gaugeVisible || !renderer_.UpdateGauge()) return;
  host_.PaintNow(mapper_.MapRect(scene_.geometry.GaugeRect(), scene_.client),
                 [this](DrawingSurface& surface) {
                   DrawContext dc(surface, cache_);
                   renderer_.PaintGauge(dc, scene_.geometry.GaugeRect());
                 });
}

void ViewController::RepaintLine(int column, int k, Colour underline) {
  const Rect area = renderer_.RepaintLineArea(column, k);
  if (area.IsEmpty()) return;
  // The area is in page coordinates and has to be mapped to the window, which may show the page
  // turned.
  host_.PaintNow(mapper_.MapRect(area, scene_.client), [&](DrawingSurface& surface) {
    renderer_.RepaintLine(surface, column, k, underline);
  });
}

void ViewController::Paint(DrawingSurface& surface, const Rect& window) {
  renderer_.PaintPage(surface, window);
}

void ViewController::OnTimer(int id) {
  switch (id) {
    case kTimerSavePosition:
      SavePosition();
      break;
    case kTimerHideInput:
      HideInputBox();
      break;
    case kTimerClock:
      RepaintGaugeIfChanged();
      break;
    case kTimerAutoscroll:
      autoscroll_.OnTimer();
      NotePageMoved();
      break;
    case kTimerSaveSoon:
      // This timer is meant to fire once, so it is stopped on its first tick and its flag cleared
      // before saving.
      host_.KillTimer(kTimerSaveSoon);
      saveSoonRunning_ = false;
      SavePosition();
      break;
    default:
      break;
  }
}

void ViewController::PrepareForCommand(unsigned id) {
  if (!autoscroll::IsCommand(id)) autoscroll_.Stop();
}

bool ViewController::OnCommand(unsigned id) {
  PrepareForCommand(id);
  // The helpers are asked in this order and the first that answers true ends the handling, so a
  // command reaches the switch only when none of them took it.
  if (autoscroll_.OnCommand(id) || dictionary_.OnCommand(id) || highlights_.OnCommand(id) ||
      readAloud_.OnCommand(id) || links_.OnCommand(id))
    return true;
  switch (id) {
    case action::kLineBack:
      Step(true, StepUnit::Line);
      return true;
    case action::kLineForward:
      Step(false, StepUnit::Line);
      return true;
    case action::kPageBack:
      Step(true, StepUnit::Page);
      return true;
    case action::kPageForward:
      Step(false, StepUnit::Page);
      return true;
    case action::kStartOfFile:
      Step(true, StepUnit::File);
      return true;
    case action::kEndOfFile:
      Step(false, StepUnit::File);
      return true;
    case action::kNextSection:
      NextSection();
      return true;
    case action::kPreviousSection:
      PreviousSection();
      return true;
    case action::kPreviousEntry:
      PreviousEntry();
      return true;
    case action::kNextEntry:
      NextEntry();
      return true;
    case command::kOk:
      ReturnFromDictionary();
      return true;
    case command::kBack:
      Back();
      return true;
    case command::kForward:
      Forward();
      return true;
    case command::kRotate:
      Rotate();
      return true;
    case command::kCopy:
      mouse_.Copy();
      return true;
    case command::kSearchStep:
      find_.Step();
      return true;
    case command::kFindNext:
      find_.FindNext();
      return true;
    default:
      break;
  }
  if (id >= command::kProgressEnable && id <= command::kProgressTitle) {
    ToggleProgress(id);
    return true;
  }
  return false;
}

void ViewController::EditStyles(
    const std::function<bool(std::vector<ElementStyle>& copy)>& runDialog) {
  // The member function hides the free one of the same name, hence the tovin:: prefix. Without a
  // formatter there is no page to lay out again, even if the styles changed.
  if (!tovin::EditStyles(runDialog, document_.get()) || !formatter_) return;
  Measure([this](DrawContext& dc) { return formatter_->Reformat(dc); });
  RepaintAll();
}

void ViewController::ShowFromStart() {
  if (!formatter_) return;
  readAloud_.Forget();
  formatter_->ClampStart(0, 0, 0);
  Measure([this](DrawContext& dc) { return formatter_->Reformat(dc); });
  find_.Reset();
  RepaintAll();
}

void ViewController::AddBookmark(const BookmarkTextDialog& runDialog) {
  const BookmarkProposal proposal = ProposeBookmark();
  // The book is tested first, because State() is reached through it. A dialog that adds nothing
  // leaves the page unpainted and the position unsaved.
  if (!document_ || !AddBookmarkWithDialog(document_->State(), proposal.pos, proposal.text,
                                           runDialog, currentEntry_))
    return;
  // A bookmark is written when it is made, not at the next periodic save.
  SavePosition();
  RepaintAll();
}

bool ViewController::OnUpdateCommand(unsigned id, CommandState& state) {
  if (autoscroll_.OnUpdateCommand(id, state) || dictionary_.OnUpdateCommand(id, state) ||
      highlights_.OnUpdateCommand(id, state) || readAloud_.OnUpdateCommand(id, state))
    return true;
  if (id == command::kBack) {
    // In a picture book Back and Forward stay enabled even when the history is empty.
    state.enabled = IsPictureBook() || history_.CanBack();
    return true;
  }
  if (id == command::kForward) {
    state.enabled = IsPictureBook() || history_.CanForward();
    return true;
  }
  if (id == command::kAddBookmark) {
    state.enabled = formatter_ && CanAddBookmark(ProposeBookmark().pos);
    return true;
  }
  // The command is claimed here but its state is left as the caller set it.
  if (id == command::kExportBookmarks) return true;
  if (id == command::kExportHighlights) {
    state.enabled = document_ && !document_->State().Highlights().Empty();
    return true;
  }
  if (id == command::kProgressEnable) {
    state.checked = layout_.showProgress != 0;
    return true;
  }
  if (id == command::kCopy || id == command::kFindNext || id == command::kFind) {
    state.enabled = id == command::kCopy       ? mouse_.GetSelection().Length() > 0
                    : id == command::kFindNext ? find_.CanFindNext()
                                               : document_ != nullptr;
    return true;
  }
  if (id >= command::kProgressPosition && id <= command::kProgressTitle) {
    // Uses the same bit as ToggleProgress, so the check mark follows the item that command flips.
    state.checked = (layout_.progressItems & (1 << (id - command::kProgressPosition))) != 0;
    return true;
  }
  return false;
}

// Without a book this and the three paragraph queries below answer 0, so typed input can call them
// at any time.
int ViewController::PageBody() const { return formatter_ ? formatter_->PageStart().body : 0; }

int ViewController::ParagraphCount(int body) const {
  return document_ ? document_->TextFileFor(body).ParagraphCount(body) : 0;
}

int ViewController::ParagraphLength(int body, int paragraph) const {
  return document_ ? document_->TextFileFor(body).ParagraphLength(body, paragraph) : 0;
}

int ViewController::ParagraphAt(int body, int position) const {
  return document_ ? document_->TextFileFor(body).ParagraphAt(body, position) : 0;
}

void ViewController::GoTo(int paragraph, int offset, int body) { GoTo({paragraph, offset, body}); }

BookmarkProposal ViewController::ProposeBookmark() const {
  if (!document_ || !formatter_) return {};
  return tovin::ProposeBookmark(mouse_.GetSelection(), *document_, formatter_->PageStart());
}

bool ViewController::InputBoxAccepts(std::u16string_view text) const {
  return renderer_.InputBoxAccepts(host_.MeasuringSurface(), text);
}

void ViewController::ShowInputBox() {
  scene_.inputText = typed_.Text();
  // Each typed character comes through here and starts the timer afresh, so the box hides only
  // after a pause in typing.
  host_.StartTimer(kTimerHideInput, kHideInputPeriod);
  scene_.inputVisible = true;
  const Rect box = mapper_.MapRect(scene_.inputBox, scene_.client);
  if (scene_.popupVisible) {
    // The box goes first; the next paint draws the typed text where it was.
    mouse_.HidePopup();
    host_.Invalidate(box);
    return;
  }
  // With no popup in the way the box is painted at once instead of waiting for the next paint.
  host_.PaintNow(box, [this](DrawingSurface& surface) {
    DrawContext dc(surface, cache_);
    renderer_.PaintInputBox(dc, scene_.inputText, scene_.inputBox);
  });
}

// Only the box goes; the string stays in typed_ and shows again with the next character that fits.
void ViewController::HideInputBox() {
  host_.KillTimer(kTimerHideInput);
  scene_.inputVisible = false;
  host_.Invalidate(mapper_.MapRect(scene_.inputBox, scene_.client));
}

void ViewController::StopAutoscroll() { autoscroll_.Stop(); }

bool ViewController::TurnPage() {
  // Answers false without a book or when NextPage does. A turned page is not invalidated here, so
  // painting it is left to the caller.
  if (!formatter_ || !Measure([this](DrawContext& dc) { return formatter_->NextPage(dc); }))
    return false;
  links_.Forget();
  host_.PageChanged();
  return true;
}

bool ViewController::HideBoxes() {
  // Noted before hiding, because hiding clears the flags the answer is made from.
  const bool shown = scene_.popupVisible || scene_.inputVisible;
  mouse_.HidePopup();
  if (scene_.inputVisible) HideInputBox();
  return shown;
}

Colour ViewController::AutoscrollUnderline() const {
  return colours_.Get(kColourAutoscrollUnderline);
}

int ViewController::KeyRotation() const { return layout_.rotateButtons ? display_.orientation : 0; }

void ViewController::QueueCommand(unsigned id) { host_.QueueCommand(id); }

unsigned ViewController::LastQueuedCommand() const { return host_.LastQueuedCommand(); }

}  // namespace tovin
