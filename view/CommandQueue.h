#pragma once

#include <deque>
#include <optional>

namespace tovin {

// Keys, clicks and menu picks are not executed where they arrive: they are queued, and each idle
// pass runs the first one, so queued commands run one per repaint.
class CommandQueue {
 public:
  void QueueCommand(unsigned id) { queue_.push_back(id); }
  // The command queued last and still waiting, or 0: lets auto-repeated keys be dropped.
  unsigned LastQueuedCommand() const { return queue_.empty() ? 0 : queue_.back(); }
  // The next command to run, removed from the queue.
  std::optional<unsigned> TakeNext() {
    if (queue_.empty()) return std::nullopt;
    unsigned id = queue_.front();
    queue_.pop_front();
    return id;
  }
  bool Empty() const { return queue_.empty(); }

 private:
  std::deque<unsigned> queue_;
};

}  // namespace tovin
