#pragma once

#include "core/FilePos.h"
#include "resources/CommandIds.h"
#include "view/CommandTarget.h"

namespace tovin {

class IdleInhibitor;
class ReadingView;

namespace autoscroll {
// The autoscroll actions: Start, Stop, Faster, Slower, the fine steps and Toggle.
inline bool IsCommand(unsigned id) {
  return id >= action::kAutoscrollStart && id <= action::kAutoscrollToggle;
}
}  // namespace autoscroll

// The text advancing by itself: an underline marker walks down the page line by line, one step
// a timer period; past the last line the next page is laid out without repainting, and each step
// then reveals one more of its lines. Moving the page by hand stops it; losing the focus pauses
// it. While it runs in the focused window the session is kept from idling.
class Autoscroll {
 public:
  // Reads "AutoScrollDelay".
  explicit Autoscroll(ReadingView& view);
  ~Autoscroll();
  Autoscroll(const Autoscroll&) = delete;
  Autoscroll& operator=(const Autoscroll&) = delete;

  void SetIdleInhibitor(IdleInhibitor* inhibitor) { inhibitor_ = inhibitor; }

  // The autoscroll actions; false for any other command.
  bool OnCommand(unsigned id);
  bool OnUpdateCommand(unsigned id, CommandState& state) const;
  void Start();
  void Stop();
  // Timer 3.
  void OnTimer();
  void OnFocus(bool gained);

  bool IsOn() const { return on_; }
  int Delay() const { return delay_; }  // microseconds a line
  int MarkerColumn() const { return column_; }
  int MarkerLine() const { return line_; }

 private:
  int Period() const;
  void ChangeDelay(int change);
  void PlaceMarker();
  // Moves the marker to the next line, across columns, onto the next page past the last; false
  // at the end of the body.
  bool Advance();
  void Run();
  void Pause();

  ReadingView& view_;
  IdleInhibitor* inhibitor_ = nullptr;
  bool on_ = false;
  bool inhibiting_ = false;
  int delay_;
  int column_ = -1;
  int line_ = -1;
  FilePos pageStart_;
};

}  // namespace tovin
