/*
 * Holds the program's fixed command tables and hands them out as read-only views. The menu is a
 * flat list whose nesting comes only from order: a reader walks it from the front, going one level
 * deeper at Popup and back up at PopupEnd. Menu, tool bar and accelerators meet in the command
 * numbers, so one action can be reached from each of them under the same number. The arrays are
 * compile-time constants with static lifetime, so the spans returned at the end stay valid for the
 * whole run.
 */
#include "resources/MenuTables.h"

#include "platform/VirtualKey.h"

namespace tovin {

namespace {

using K = MenuItem::Kind;
using namespace command;

// Each Popup needs its own PopupEnd: "Progress bar" and "Colors..." close inside "Options", and a
// lost end would swallow the items after it. The id means different things by kind, so look at
// kind first: RecentFiles is 1 here as a DynamicMenu number, not as a command. The two inner
// popups carry 0 because no tool bar button opens them.
constexpr MenuItem kProgramMenu[] = {
    {K::Popup, kToolsMenu, u"Tools"},
    {K::Command, kCopy, u"Copy"},
    {K::Separator, 0, u""},
    {K::Command, kFind, u"Find..."},
    {K::Command, kFindNext, u"Find next"},
    {K::Separator, 0, u""},
    {K::Command, kReadAloud, u"Read aloud"},
    {K::Command, action::kReadingPause, u"Pause reading"},
    {K::Command, action::kReadingPrevious, u"Previous sentence"},
    {K::Command, action::kReadingNext, u"Next sentence"},
    {K::Separator, 0, u""},
    {K::Command, kBack, u"Back"},
    {K::Command, kForward, u"Forward"},
    {K::Separator, 0, u""},
    {K::Command, kAddBookmark, u"Add bookmark..."},
    {K::Command, kContents, u"Contents..."},
    {K::Command, kExportBookmarks, u"Export bookmarks..."},
    {K::Command, kExportHighlights, u"Export highlights..."},
    {K::Command, kSyncNow, u"Sync now"},
    {K::Separator, 0, u""},
    {K::Dynamic, static_cast<unsigned>(DynamicMenu::RecentFiles), u"Recent Files"},
    {K::Command, kOpen, u"Open..."},
    {K::Command, kLibrary, u"Library..."},
    {K::Command, kAbout, u"About..."},
    {K::Command, kExit, u"Exit"},
    {K::PopupEnd, 0, u""},
    {K::Popup, kOptionsMenu, u"Options"},
    {K::Command, kFullscreen, u"Fullscreen"},
    {K::Separator, 0, u""},
    {K::Command, kFileFormat, u"File format..."},
    {K::Command, kDisplay, u"Display..."},
    {K::Popup, 0, u"Progress bar"},
    {K::Command, kProgressEnable, u"Enable"},
    {K::Separator, 0, u""},
    {K::Command, kProgressTitle, u"Chapter title"},
    {K::Command, kProgressPosition, u"Position"},
    {K::Command, kProgressLength, u"Document length"},
    {K::Command, kProgressSpeed, u"Autoscroll speed"},
    {K::Command, kProgressTime, u"Time"},
    {K::Command, kProgressBattery, u"Battery"},
    {K::PopupEnd, 0, u""},
    {K::Popup, 0, u"Colors..."},
    {K::Command, kColoursChange, u"Change..."},
    {K::Separator, 0, u""},
    {K::DynamicItems, static_cast<unsigned>(DynamicMenu::Profiles), u""},
    {K::Separator, 0, u""},
    {K::Command, kNewProfile, u"New profile..."},
    {K::Command, kDeleteProfile, u"Delete profile"},
    {K::PopupEnd, 0, u""},
    {K::Command, kStyles, u"Styles..."},
    {K::Command, kButtons, u"Buttons..."},
    {K::Dynamic, static_cast<unsigned>(DynamicMenu::Dictionaries), u"Dictionaries"},
    {K::Command, kSpeechOptions, u"Speech..."},
    {K::Command, kSync, u"Sync..."},
    {K::Command, kGeneral, u"General..."},
    {K::PopupEnd, 0, u""},
};

// The first two entries are the ids of the top-level popups in kProgramMenu, which is how a button
// is matched to the popup it opens; the rest are plain commands.
constexpr unsigned kToolBar[] = {kToolsMenu, kOptionsMenu, kOpen, kBack,     kForward,
                                 kContents,  kAddBookmark, kFind, kFindNext, kReadAloud};

// Letters and digits stand for their own virtual-key numbers, so letters must be upper case. Two
// keys may share a command, as 3 and G do for kFindNext.
constexpr Accelerator kAccelerators[] = {
    {true, false, '3', kFindNext},
    {true, false, 'C', kCopy},
    {true, false, 'F', kFind},
    {true, false, 'G', kFindNext},
    {true, false, 'O', kOpen},
    {true, false, 'Q', kExit},
    {false, true, vk::Left, kBack},
    {false, true, vk::Right, kForward},
    // Where a desktop reader's hand expects them.
    {true, false, 'D', kAddBookmark},
    {true, false, 'T', kContents},
    {true, false, 'R', kReadAloud},
    {true, false, 'P', action::kReadingPause},
    {false, true, vk::Up, action::kReadingPrevious},
    {false, true, vk::Down, action::kReadingNext},
    {true, false, 'L', kLibrary},
    // The menus without the mouse, where a menu bar would open.
    {false, false, vk::F10, kMenuKey},
};

}  // namespace

std::span<const MenuItem> ProgramMenu() { return kProgramMenu; }
std::span<const unsigned> ToolBarButtons() { return kToolBar; }
std::span<const Accelerator> Accelerators() { return kAccelerators; }

}  // namespace tovin
