#pragma once

#include "core/FilePos.h"
#include "view/CommandTarget.h"

namespace tovin {

class IdleInhibitor;
class ReadingView;

// The autoscroll commands: Start, Stop, Faster, Slower, the fine steps and Toggle.
namespace autoscroll {
inline constexpr unsigned kStart = 124;
inline constexpr unsigned kStop = 125;
inline constexpr unsigned kFaster = 126;
inline constexpr unsigned kSlower = 127;
inline constexpr unsigned kFasterFine = 128;
inline constexpr unsigned kSlowerFine = 129;
inline constexpr unsigned kToggle = 130;
inline bool IsCommand(unsigned id) { return id >= kStart && id <= kToggle; }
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

  // The commands 124 to 130; false for any other.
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
