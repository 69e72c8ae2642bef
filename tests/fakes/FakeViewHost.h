#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fakes/RecordingSurface.h"
#include "view/ContextMenuWindow.h"
#include "view/ViewHost.h"

namespace tovin::testing {

// A window for the reading view: records invalidations, timers, titles and queued commands,
// and measures and paints on a recording surface.
class FakeViewHost : public ViewHost {
 public:
  void Invalidate(const Rect& window) override { invalidated.push_back(window); }
  void PaintNow(const Rect& window, const std::function<void(DrawingSurface&)>& paint) override {
    painted.push_back(window);
    paint(surface);
  }
  DrawingSurface& MeasuringSurface() override { return surface; }
  bool HasFocus() const override { return focused; }
  void StartTimer(int id, int milliseconds) override {
    timers[id] = milliseconds;
    started.emplace_back(id, milliseconds);
  }
  void KillTimer(int id) override {
    timers.erase(id);
    killed.push_back(id);
  }
  void SetTitle(std::u16string_view title) override { titles.emplace_back(title); }
  void QueueCommand(unsigned id) override { queued.push_back(id); }
  unsigned LastQueuedCommand() const override { return queued.empty() ? 0 : queued.back(); }
  void SetClipboardText(std::u16string_view text) override { clipboard = text; }
  void Beep() override { ++beeps; }
  void SetWaitCursor(bool on) override { waitCursor.push_back(on); }
  // Records where the menu opened and picks menuChoice.
  unsigned RunContextMenu(ContextMenuWindow& menu, const Rect& window) override {
    menus.push_back(menu);
    menuRects.push_back(window);
    return menuChoice;
  }

  void PageChanged() override { ++pageChanges; }

  void Forget() {
    invalidated.clear();
    painted.clear();
    started.clear();
    killed.clear();
    queued.clear();
    surface.Forget();
  }

  RecordingSurface surface;
  std::vector<Rect> invalidated;
  std::vector<Rect> painted;
  std::map<int, int> timers;  // running timers and their periods
  std::vector<std::pair<int, int>> started;
  std::vector<int> killed;
  int pageChanges = 0;
  std::vector<std::u16string> titles;
  std::vector<unsigned> queued;  // still waiting: a test runs or clears them
  std::u16string clipboard;
  int beeps = 0;
  std::vector<bool> waitCursor;
  std::vector<ContextMenuWindow> menus;  // as they were measured
  std::vector<Rect> menuRects;
  unsigned menuChoice = 0;
  bool focused = true;
};

}  // namespace tovin::testing
