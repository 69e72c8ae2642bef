#include "view/ViewController.h"

#include <cstdint>
#include <string>

#include "core/TextFile.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/VirtualKey.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "records/BookStore.h"
#include "records/BookmarkCommands.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "settings/Parameters.h"
#include "view/EntryNavigation.h"
#include "view/KeyBindings.h"
#include "view/LineSteps.h"
#include "view/PictureSiblings.h"
#include "view/PointerInput.h"
#include "view/StyleEditor.h"
#include "view/ViewHost.h"

namespace tovin {

namespace {

// A repeat of the same key this soon after it is dropped while "AutoRepeatLimit" is on.
constexpr std::uint64_t kAutoRepeatLimit = 200;  // milliseconds

constexpr int kGaugeFontSize = 9;
constexpr int kInputFontStep = 3;
constexpr int kInputBoxMaxWidth = 400;

}  // namespace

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

template <typename Work>
auto ViewController::Measure(Work work) {
  DrawContext dc(host_.MeasuringSurface(), cache_);
  // Pictures decoded while laying out are laid onto the page they will be shown on.
  dc.SetBackColour(renderer_.PageBackground());
  return work(dc);
}

bool ViewController::IsPictureBook() const { return document_ && document_->Main().IsPicture(); }

void ViewController::InitAfterAttach(const Rect& client) {
  scene_.client = client;
  scene_.geometry.gaugeHeight = Measure([](DrawContext& dc) {
    dc.SelectFont(true, kGaugeFontSize, kFontInterfaceText);
    return dc.FontMetrics().height - 2;
  });
  UpdateGeometry();
  host_.StartTimer(kTimerSavePosition, kSavePositionPeriod);
  UpdateClockTimer();
}

void ViewController::SetDocument(std::unique_ptr<Book> document) {
  if (!document) return;
  autoscroll_.Stop();
  readAloud_.Forget();
  SavePosition();
  scene_.formatter = nullptr;
  formatter_.reset();
  document_ = std::move(document);
  scene_.document = document_.get();
  progressAllowed_ = !document_->Main().IsPicture();
  formatter_ =
      std::make_unique<TextFormatter>(*document_, display_.justify != 0, display_.hyphenate != 0);
  scene_.formatter = formatter_.get();
  hyphenation_.Apply(display_, *document_, *formatter_);
  const FilePos stored = document_->State().Position();
  formatter_->ClampStart(stored.para, stored.offset, stored.body);
  mouse_.Reset();
  highlights_.Forget();
  find_.Reset();
  history_.Clear();
  currentEntry_ = -1;
  SavePosition();
  UpdateGeometry();
  RepaintAll();
  UpdateClockTimer();
}

void ViewController::Resize(int width, int height) {
  if (width == 0 || height == 0) return;
  // The page is laid out again: the marker would no longer sit on the line it names.
  autoscroll_.Stop();
  scene_.client = {0, 0, width, height};
  UpdateGeometry();
}

void ViewController::UpdateGeometry() {
  const Rect& client = scene_.client;
  const bool sideways = display_.orientation == 900 || display_.orientation == 2700;
  PageGeometry& g = scene_.geometry;
  g.pageWidth = sideways ? client.Height() : client.Width();
  g.clientHeight = sideways ? client.Width() : client.Height();
  g.columns = layout_.columns;
  g.margin = display_.margins;
  g.gaugeVisible = layout_.showProgress && progressAllowed_;
  g.columnWidth = std::max(1, g.pageWidth / std::max(1, g.columns));
  const int inputWidth = std::min(g.pageWidth, kInputBoxMaxWidth);
  const int inputLine = Measure([](DrawContext& dc) {
    dc.SelectStyledFont(kInputFontStep, kFontBold, true);
    return dc.FontMetrics().height;
  });
  scene_.inputBox.left = (g.pageWidth - inputWidth) / 2;
  scene_.inputBox.right = scene_.inputBox.left + inputWidth;
  scene_.inputBox.top = 20;
  scene_.inputBox.bottom = inputLine + 24;
  if (formatter_) {
    formatter_->SetGeometry(g.columnWidth, g.margin, g.TextHeight(), g.columns,
                            display_.orientation);
    Measure([this](DrawContext& dc) { return formatter_->Reformat(dc); });
    links_.Forget();
    host_.PageChanged();
  }
  scene_.popupVisible = false;
}

void ViewController::RepaintAll() {
  scene_.popupVisible = false;
  host_.Invalidate(scene_.client);
  dictionary_.FollowPage();
  readAloud_.FollowPage();
  NotePageMoved();
  links_.Forget();
  host_.PageChanged();
}

void ViewController::NotePageMoved() {
  if (saveSoonRunning_ || !savesPositions_ || !document_ || !formatter_) return;
  if (BookPosition() == document_->State().Position()) return;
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
  if (Measure([&](DrawContext& dc) { return formatter_->ShowPosition(dc, pos); })) RepaintAll();
}

void ViewController::PushHistory() {
  if (formatter_) history_.Push(formatter_->PageStart());
}

FilePos ViewController::BookPosition() const {
  if (!formatter_) return {};
  const FilePos start = formatter_->PageStart();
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
  if (backward ? f.IsAtStart() : f.IsAtEnd()) return;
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
        return f.FormatBackward(
            dc,
            FilePos{document_->TextFileFor(start.body).ParagraphCount(start.body), 0, start.body},
            FilePos{});
    }
    return false;
  });
  RepaintAll();
  currentEntry_ = -1;
}

void ViewController::JumpToPercent(int percent) {
  if (!formatter_ || percent < 0 || percent > 100) return;
  const int body = formatter_->PageStart().body;
  const std::int64_t count = document_->TextFileFor(body).ParagraphCount(body);
  PushHistory();
  GoTo({static_cast<int>(percent * count / 100), 0, 0});
}

void ViewController::NextSection() {
  if (!formatter_) return;
  const FilePos end = formatter_->PageEnd();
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
  PushHistory();
  MoveTo(document_->State().Entry(index).pos);
  ShowEntryNote(index);
}

void ViewController::ShowEntryNote(int index) {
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
  if (auto opened = OpenPictureSibling(document_->FileName(), next, path)) {
    SetDocument(std::move(opened));
    const std::size_t cut = path.find_last_of(u"/\\");
    host_.SetTitle(cut == std::u16string::npos ? path : path.substr(cut + 1));
  }
}

void ViewController::ApplyDisplayOptions() {
  mapper_.SetOrientation(display_.orientation);
  if (formatter_) {
    formatter_->SetJustify(display_.justify != 0);
    hyphenation_.Apply(display_, *document_, *formatter_);
  }
  UpdateGeometry();
  RepaintAll();
}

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
  const int orientation = display_.orientation >= 2700 ? 0 : display_.orientation + 900;
  display_.orientation = orientation;
  WriteParameter(parameter::kOrientation, orientation);
  LoadDisplayOptions(display_);
  cache_.Configure(display_);
  ApplyDisplayOptions();
}

void ViewController::UpdateClockTimer() {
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
    state.checked = (layout_.progressItems & (1 << (id - command::kProgressPosition))) != 0;
    return true;
  }
  return false;
}

bool ViewController::OnKeyDown(std::uint32_t key, bool autoRepeat, std::uint64_t nowMs) {
  if (mouse_.OnKey(key)) return true;
  if (layout_.limitAutorepeat && key == lastKey_ && nowMs - lastKeyTime_ < kAutoRepeatLimit)
    return true;
  lastKey_ = key;
  lastKeyTime_ = nowMs;
  // Space is a typed character first: it pages only while nothing is being typed.
  if (key == vk::Space) return false;
  if (key == vk::Enter && scene_.inputVisible && typed_.CompleteNumber()) return true;
  if (links_.OnKey(key)) return true;
  const std::optional<unsigned> command = KeyBindings::Table().CommandForKey(key, KeyRotation());
  // An unbound Escape is the standard OK command: back from the dictionary.
  if (!command && key == vk::Escape) host_.QueueCommand(command::kOk);
  if (!command) return key == vk::Escape;
  if (!(autoRepeat && host_.LastQueuedCommand() == *command)) host_.QueueCommand(*command);
  return true;
}

void ViewController::OnChar(char16_t ch, bool autoRepeat) {
  typed_.OnChar(ch, autoRepeat);
  scene_.inputText = typed_.Text();
}

void ViewController::OnHotKey(std::uint32_t key) {
  if (const std::optional<unsigned> command = KeyBindings::Table().CommandForKey(key, 0))
    host_.QueueCommand(*command);
}

void ViewController::OnWheel(int delta) {
  const WheelScroll scroll = WheelLines(delta);
  for (int i = 0; i < scroll.lines; ++i) Step(scroll.backward, StepUnit::Line);
}

void ViewController::OnDoubleClick(Point window) {
  const Point page = mapper_.MapPointBack(window, scene_.client);
  const PageGeometry& g = scene_.geometry;
  if (page.y < g.clientHeight - g.gaugeHeight) host_.QueueCommand(command::kFullscreen);
}

void ViewController::ClickPage(Point page) {
  const int height = scene_.geometry.clientHeight;
  if (InProgressStrip(page.y, height)) {
    OnProgressClick(page.x);
    return;
  }
  if (!DictionarySelected()) Step(ClickPagesBackward(page.y, height), StepUnit::Page);
}

void ViewController::OnProgressClick(int x) {
  if (!formatter_) return;
  const int body = formatter_->PageStart().body;
  TextFile& text = document_->TextFileFor(body);
  const ProgressClick click = ProgressBarClick(x, scene_.geometry.pageWidth,
                                               scene_.gauge.rightWidth, text.EndPosition(body));
  switch (click.kind) {
    case ProgressClickKind::PreviousSection:
      host_.QueueCommand(action::kPreviousSection);
      break;
    case ProgressClickKind::NextSection:
      host_.QueueCommand(action::kNextSection);
      break;
    case ProgressClickKind::RightText:
      if (body == -1) host_.QueueCommand(command::kBack);
      break;
    case ProgressClickKind::JumpToPosition: {
      PushHistory();
      const int paragraph = text.ParagraphAt(body, click.position);
      MoveTo({paragraph, click.position - text.ParagraphStart(body, paragraph), body});
      break;
    }
  }
}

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
  host_.StartTimer(kTimerHideInput, kHideInputPeriod);
  scene_.inputVisible = true;
  const Rect box = mapper_.MapRect(scene_.inputBox, scene_.client);
  if (scene_.popupVisible) {
    // The box goes first; the next paint draws the typed text where it was.
    mouse_.HidePopup();
    host_.Invalidate(box);
    return;
  }
  host_.PaintNow(box, [this](DrawingSurface& surface) {
    DrawContext dc(surface, cache_);
    renderer_.PaintInputBox(dc, scene_.inputText, scene_.inputBox);
  });
}

void ViewController::HideInputBox() {
  host_.KillTimer(kTimerHideInput);
  scene_.inputVisible = false;
  host_.Invalidate(mapper_.MapRect(scene_.inputBox, scene_.client));
}

void ViewController::StopAutoscroll() { autoscroll_.Stop(); }

bool ViewController::TurnPage() {
  if (!formatter_ || !Measure([this](DrawContext& dc) { return formatter_->NextPage(dc); }))
    return false;
  links_.Forget();
  host_.PageChanged();
  return true;
}

bool ViewController::HideBoxes() {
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
