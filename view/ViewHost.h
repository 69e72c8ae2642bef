#pragma once

#include <functional>
#include <string_view>

#include "platform/Geometry.h"

namespace tovin {

class ContextMenuWindow;
class DrawingSurface;

// What the reading view asks of the window it lives in. The Qt widget implements it; tests use
// a fake that records the calls and paints on a recording surface.
class ViewHost {
 public:
  virtual ~ViewHost() = default;

  // Marks a window rectangle for the next paint pass, without erasing it.
  virtual void Invalidate(const Rect& window) = 0;
  // Paints a window rectangle at once, outside a paint pass (the window's own context); paint
  // draws every pixel of the rectangle.
  virtual void PaintNow(const Rect& window, const std::function<void(DrawingSurface&)>& paint) = 0;
  // A surface of the window for measuring text while laying out.
  virtual DrawingSurface& MeasuringSurface() = 0;

  // Whether the window has the keyboard focus.
  virtual bool HasFocus() const = 0;

  // Timers keep their identifiers; starting a running timer restarts it with the new period.
  virtual void StartTimer(int id, int milliseconds) = 0;
  virtual void KillTimer(int id) = 0;

  // The frame's title, for a picture reached by Back or Forward.
  virtual void SetTitle(std::u16string_view title) = 0;

  // Keys, hot keys and clicks do not run their commands where they arrive: they queue them on
  // the application, which runs one per idle pass.
  virtual void QueueCommand(unsigned id) = 0;
  // The command queued last and still waiting, or 0.
  virtual unsigned LastQueuedCommand() const = 0;

  // The text as the clipboard's Unicode text (and the window system's selection).
  virtual void SetClipboardText(std::u16string_view text) = 0;
  // The default beep.
  virtual void Beep() = 0;
  // The wait cursor while on, over the whole application.
  virtual void SetWaitCursor(bool on) = 0;
  // Shows the measured menu at a window rectangle and runs it until it ends: the command
  // chosen, or 0.
  virtual unsigned RunContextMenu(ContextMenuWindow& menu, const Rect& window) = 0;
  // The page on screen was laid out anew or moved: what reads it to a screen reader looks again.
  virtual void PageChanged() {}
  // A note's or bookmark's pop-up box now shows over the page.
  virtual void PopupShown() {}
  // The keys moved the focus to another link or note mark of the page.
  virtual void LinkFocused() {}
};

}  // namespace tovin
