#pragma once

#include <string_view>

namespace tovin {

// How a menu item or tool bar button shows a command.
struct CommandState {
  bool enabled = true;
  bool checked = false;
  bool radio = false;  // checked as one of a group
  // What a button's tip says, when the command has something to tell (why it is disabled).
  std::u16string_view toolTip;
};

// Commands are numbers. The frame offers each command to the view first and handles it itself
// only when the view does not.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // True when the command was handled here.
  virtual bool OnCommand(unsigned id) = 0;
  // True when this target answers for the command; state then says how it is shown.
  virtual bool OnUpdateCommand(unsigned id, CommandState& state) = 0;
};

}  // namespace tovin
