#pragma once

#include <span>
#include <string_view>

#include "resources/CommandIds.h"

namespace tovin {

// One item of a menu table: a command, a separator, a popup (its items follow up to the matching
// end), the place where the frame inserts a dynamic popup, or the place in a popup where the
// frame inserts the items it fills in when the popup opens.
struct MenuItem {
  enum class Kind { Command, Separator, Popup, PopupEnd, Dynamic, DynamicItems };
  Kind kind;
  // The command; for a popup its tool bar button, or 0; for Dynamic and DynamicItems which one
  // (see DynamicMenu).
  unsigned id;
  std::u16string_view text;
};

enum class DynamicMenu : unsigned { RecentFiles = 1, Dictionaries = 2, Profiles = 3 };

// Menu 128 with its two popups, "Tools" and "Options", in order.
std::span<const MenuItem> ProgramMenu();

// The tool bar buttons in order.
std::span<const unsigned> ToolBarButtons();

struct Accelerator {
  bool ctrl;
  bool alt;
  unsigned key;  // virtual-key number
  unsigned command;
};

// Accelerator table 128.
std::span<const Accelerator> Accelerators();

}  // namespace tovin
