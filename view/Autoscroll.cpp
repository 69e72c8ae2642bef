/*
 * Drives a line marker down the page from a timer. Start places the marker and Run arms the timer;
 * each OnTimer then clears the underline, lets Advance move the marker, and draws it on the new
 * line. Being on and running are separate states: without the focus autoscroll stays on, but its
 * timer and its hold on the idle inhibitor are dropped until OnFocus brings them back. The start
 * of the page is remembered to tell the marker's own page turns from any others.
 */
#include "view/Autoscroll.h"

#include <algorithm>
#include <climits>

#include "layout/PageRenderer.h"
#include "layout/PageScene.h"
#include "layout/TextFormatter.h"
#include "platform/IdleInhibitor.h"
#include "settings/Parameters.h"
#include "view/ReadingView.h"
#include "view/ViewController.h"
#include "view/ViewHost.h"

namespace tovin {

namespace {

// Both steps are in microseconds a line, like the delay itself.
constexpr int kCoarseStep = 25000;
constexpr int kFineStep = 5000;
// Below this "Faster" does nothing.
constexpr int kFastest = 50000;
// The marker starts on the fifth line from the page's end: the line count with the end marker,
// less six.
constexpr int kStartFromEnd = 6;

}  // namespace

Autoscroll::Autoscroll(ReadingView& view)
    : view_(view), delay_(GetParameter(parameter::kAutoScrollDelay)) {
  view_.MutableScene().autoscrollDelay = delay_;
}

// A hold still taken is given back here, so the inhibitor has to outlive this object.
Autoscroll::~Autoscroll() {
  if (inhibiting_ && inhibitor_) inhibitor_->Release();
}

// Converts microseconds to milliseconds: 25000 gives 25, and anything under 1000 would give 0, so
// it is raised to 1.
int Autoscroll::Period() const { return std::max(1, delay_ / 1000); }

bool Autoscroll::OnCommand(unsigned id) {
  switch (id) {
    case action::kAutoscrollStart:
      Start();
      return true;
    case action::kAutoscrollStop:
      Stop();
      return true;
    case action::kAutoscrollToggle:
      on_ ? Stop() : Start();
      return true;
    case action::kAutoscrollFaster:
      ChangeDelay(-kCoarseStep);
      return true;
    case action::kAutoscrollSlower:
      ChangeDelay(kCoarseStep);
      return true;
    case action::kAutoscrollFasterFine:
      ChangeDelay(-kFineStep);
      return true;
    case action::kAutoscrollSlowerFine:
      ChangeDelay(kFineStep);
      return true;
    default:
      return false;
  }
}

bool Autoscroll::OnUpdateCommand(unsigned id, CommandState& state) const {
  if (!autoscroll::IsCommand(id)) return false;
  const bool book = view_.Formatter() != nullptr;
  switch (id) {
    case action::kAutoscrollStart:
      state.enabled = book && !on_;
      break;
    case action::kAutoscrollStop:
      state.enabled = on_;
      break;
    case action::kAutoscrollToggle:
      state.enabled = book;
      state.checked = on_;
      break;
    case action::kAutoscrollFaster:
    case action::kAutoscrollFasterFine:
      // The same limit as in ChangeDelay, so the command is disabled exactly when it would do
      // nothing.
      state.enabled = delay_ >= kFastest;
      break;
    default:
      break;
  }
  return true;
}

// The limit is tested before the change, not after: from 50000 a coarse step still goes down to
// 25000, and only the next one is refused.
void Autoscroll::ChangeDelay(int change) {
  if (change < 0 && delay_ < kFastest) return;
  // Slowing down stops at INT_MAX instead of overflowing.
  delay_ = change > 0 && delay_ > INT_MAX - change ? INT_MAX : delay_ + change;
  if (on_ && view_.Host().HasFocus()) view_.Host().StartTimer(kTimerAutoscroll, Period());
  WriteParameter(parameter::kAutoScrollDelay, delay_);
  view_.MutableScene().autoscrollDelay = delay_;
  view_.RepaintGaugeIfChanged();
}

void Autoscroll::PlaceMarker() {
  const TextFormatter& formatter = *view_.Formatter();
  int d = std::max(0, static_cast<int>(formatter.Lines().size()) - kStartFromEnd);
  int column = 0;
  // A column that holds no more than d lines is passed over, so that the marker always lands on
  // a line (the last column takes what is left).
  while (column + 1 < formatter.ColumnCount() && formatter.ColumnLineCount(column) <= d) {
    d -= formatter.ColumnLineCount(column);
    ++column;
  }
  column_ = column;
  line_ = d;
}

void Autoscroll::Start() {
  TextFormatter* formatter = view_.Formatter();
  if (on_ || !formatter) return;
  if (view_.HideBoxes()) {
    // Started again on the next idle pass, once the page is painted without them.
    view_.Host().QueueCommand(action::kAutoscrollStart);
    return;
  }
  if (column_ < 0 || line_ < 0 || formatter->PageStart() != pageStart_) PlaceMarker();
  pageStart_ = formatter->PageStart();
  on_ = true;
  PageScene& scene = view_.MutableScene();
  scene.autoscrollOn = true;
  // Without the focus only the state is set, and OnFocus starts the timer later.
  if (view_.Host().HasFocus()) Run();
  if (scene.geometry.gaugeVisible && (scene.gauge.items & kProgressAutoscrollSpeed))
    view_.RepaintGauge();
}

void Autoscroll::Stop() {
  if (!on_) return;
  Pause();
  on_ = false;
  view_.MutableScene().autoscrollOn = false;
  // Forgets the position, so the next Start places the marker afresh.
  column_ = line_ = -1;
  view_.RepaintAll();
}

void Autoscroll::Run() {
  view_.Host().StartTimer(kTimerAutoscroll, Period());
  // inhibiting_ keeps Inhibit and Release in pairs, however often Run and Pause are called.
  if (inhibitor_ && !inhibiting_) inhibitor_->Inhibit();
  inhibiting_ = inhibitor_ != nullptr;
}

void Autoscroll::Pause() {
  view_.Host().KillTimer(kTimerAutoscroll);
  if (inhibiting_ && inhibitor_) inhibitor_->Release();
  inhibiting_ = false;
}

void Autoscroll::OnFocus(bool gained) {
  if (!on_) return;
  Pause();
  if (gained) Run();
}

// On false the column is already past the last one, so the caller must stop and not draw the
// marker.
bool Autoscroll::Advance() {
  TextFormatter& formatter = *view_.Formatter();
  if (++line_ < formatter.ColumnLineCount(column_)) return true;
  line_ = 0;
  // Columns left empty at the end of a body are passed over, so the last line leads to the page
  // turn, which ends autoscroll there.
  while (++column_ < formatter.ColumnCount())
    if (formatter.ColumnLineCount(column_) > 0) return true;
  if (!view_.TurnPage()) return false;
  // Recorded at once, or the next timer step would take this turn for a move by hand and stop.
  pageStart_ = formatter.PageStart();
  column_ = 0;
  return true;
}

void Autoscroll::OnTimer() {
  TextFormatter* formatter = view_.Formatter();
  if (!on_ || !formatter) return;
  if (!view_.Host().HasFocus()) {
    Pause();
    return;
  }
  if (formatter->PageStart() != pageStart_) {
    Stop();
    return;
  }
  // The page may have been laid out anew from the same start with fewer columns or lines; the
  // marker then goes back to the first line.
  if (column_ < 0 || column_ >= formatter->ColumnCount() || line_ < 0 ||
      line_ >= formatter->ColumnLineCount(column_)) {
    column_ = line_ = 0;
  } else {
    // Must come before Advance, which overwrites the position of the line to be cleared.
    view_.RepaintLine(column_, line_, kNoUnderline);
    if (!Advance()) {
      Stop();
      return;
    }
  }
  view_.RepaintLine(column_, line_, view_.AutoscrollUnderline());
}

}  // namespace tovin
