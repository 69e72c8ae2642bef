#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "view/PageLinks.h"

namespace tovin {

class MouseInput;
class ReadingView;

// The page's links and note marks by keys: Tab and Shift+Tab move the focus mark through them in
// reading order, round from the last to the first, Enter does what a click on the one marked
// does and Escape takes the mark away. The stops are found when the keys first ask for them on a
// page, so paging costs nothing more.
class LinkFocus {
 public:
  LinkFocus(ReadingView& view, MouseInput& mouse) : view_(view), mouse_(mouse) {}

  // Tab, or Shift+Tab when backward: queues the move and answers true, unless something is being
  // typed (Tab then empties it).
  bool OnTab(bool backward, bool typing);
  // Enter and Escape while a stop has the focus; true when taken.
  bool OnKey(std::uint32_t key);
  bool OnCommand(unsigned id);
  // The page moved or was laid out again: its stops are found anew and none has the focus.
  void Forget();

  // The page's stops.
  const std::vector<LinkStop>& Stops() const;
  // The index of the one with the focus.
  std::optional<std::size_t> Focused() const { return focused_; }

 private:
  void Move(bool backward);
  void SetFocus(std::optional<std::size_t> index);
  void Open();

  ReadingView& view_;
  MouseInput& mouse_;
  mutable std::optional<std::vector<LinkStop>> stops_;
  std::optional<std::size_t> focused_;
};

}  // namespace tovin
