#pragma once

#include <span>
#include <string_view>

namespace tovin {

// Command identifiers of the frame and the framework.
namespace command {
inline constexpr unsigned kFullscreen = 32771;
inline constexpr unsigned kDisplay = 32773;
inline constexpr unsigned kFileFormat = 32774;
inline constexpr unsigned kBack = 32775;
inline constexpr unsigned kFind = 32776;
inline constexpr unsigned kFindNext = 32777;
inline constexpr unsigned kConfigureDictionaries = 32790;
inline constexpr unsigned kStartupOpen = 32792;
inline constexpr unsigned kColorsChange = 32794;
inline constexpr unsigned kAddBookmark = 32796;
inline constexpr unsigned kContents = 32797;
inline constexpr unsigned kButtons = 32798;
inline constexpr unsigned kStyles = 32804;
inline constexpr unsigned kRotate = 32805;
inline constexpr unsigned kGeneral = 32808;
inline constexpr unsigned kForward = 32820;
inline constexpr unsigned kToolsMenu = 32822;
inline constexpr unsigned kOptionsMenu = 32823;
inline constexpr unsigned kProgressEnable = 32831;
inline constexpr unsigned kProgressPosition = 32832;
inline constexpr unsigned kProgressTime = 32833;
inline constexpr unsigned kProgressSpeed = 32834;
inline constexpr unsigned kProgressBattery = 32835;
inline constexpr unsigned kProgressLength = 32836;
inline constexpr unsigned kProgressTitle = 32837;
inline constexpr unsigned kExportBookmarks = 32838;
inline constexpr unsigned kNewProfile = 32839;
inline constexpr unsigned kDeleteProfile = 32840;
inline constexpr unsigned kOpen = 57601;
inline constexpr unsigned kCopy = 57634;
inline constexpr unsigned kAbout = 57664;
inline constexpr unsigned kExit = 57665;
inline constexpr unsigned kRecentFirst = 500;
inline constexpr unsigned kRecentLast = 508;
inline constexpr unsigned kDictionaryFirst = 509;
inline constexpr unsigned kDictionaryLast = 609;
inline constexpr unsigned kProfileFirst = 610;
inline constexpr unsigned kProfileLast = 710;
}  // namespace command

// One item of a menu table: a command, a separator, a popup (its items follow up to the matching
// end), or the place where the frame inserts a dynamic popup.
struct MenuItem {
  enum class Kind { Command, Separator, Popup, PopupEnd, Dynamic };
  Kind kind;
  unsigned id;            // command, or for Dynamic which popup (see DynamicMenu)
  std::u16string_view text;
};

enum class DynamicMenu : unsigned { RecentFiles = 1, Dictionaries = 2 };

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
