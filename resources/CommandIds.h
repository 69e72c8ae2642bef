#pragma once

// Every command identifier the program sends: the menu, tool bar and framework commands the
// frame routes, and the reading actions only the view answers. The numbers are stored as the
// names of the "Keys2" values, so they never change.

namespace tovin {

// Command identifiers of the frame and the framework.
namespace command {
inline constexpr unsigned kOk = 1;  // the standard OK: back from the dictionary
inline constexpr unsigned kFullscreen = 32771;
inline constexpr unsigned kDisplay = 32773;
inline constexpr unsigned kFileFormat = 32774;
inline constexpr unsigned kBack = 32775;
inline constexpr unsigned kFind = 32776;
inline constexpr unsigned kFindNext = 32777;
inline constexpr unsigned kConfigureDictionaries = 32790;
inline constexpr unsigned kStartupOpen = 32792;
inline constexpr unsigned kColoursChange = 32794;
inline constexpr unsigned kAddBookmark = 32796;
inline constexpr unsigned kContents = 32797;
inline constexpr unsigned kButtons = 32798;
inline constexpr unsigned kStyles = 32804;
inline constexpr unsigned kSearchStep = 32803;  // queued by "Find...", run after the dialog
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
inline constexpr unsigned kExportHighlights = 32841;
inline constexpr unsigned kSync = 32880;           // "Sync...": the sync folder and its password
inline constexpr unsigned kSyncNow = 32881;        // "Sync now": every book's record
inline constexpr unsigned kReadAloud = 32860;      // starts reading aloud, or stops it
inline constexpr unsigned kSpeechOptions = 32861;  // the "Speech" options
inline constexpr unsigned kLibrary = 32850;
inline constexpr unsigned kHighContrast = 32870;  // "High contrast" while it is not stored
inline constexpr unsigned kMenuKey = 32871;       // the tool bar's two menus in one, by key
inline constexpr unsigned kNextLink = 32872;      // Tab: the focus to the page's next link or note
inline constexpr unsigned kPreviousLink = 32873;  // Shift+Tab
inline constexpr unsigned kOpenLink = 32874;      // Enter on it: what a click on it does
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

// Reading actions: the key-binding, typed-input and click commands the view answers.
namespace action {
inline constexpr unsigned kLineBack = 110;
inline constexpr unsigned kLineForward = 111;
inline constexpr unsigned kPageBack = 112;
inline constexpr unsigned kPageForward = 113;
inline constexpr unsigned kEndOfFile = 115;
inline constexpr unsigned kStartOfFile = 116;
inline constexpr unsigned kNextSection = 117;
inline constexpr unsigned kPreviousSection = 118;
inline constexpr unsigned kPreviousEntry = 121;
inline constexpr unsigned kNextEntry = 122;
inline constexpr unsigned kLookUpSelection = 123;
inline constexpr unsigned kAutoscrollStart = 124;
inline constexpr unsigned kAutoscrollStop = 125;
inline constexpr unsigned kAutoscrollFaster = 126;
inline constexpr unsigned kAutoscrollSlower = 127;
inline constexpr unsigned kAutoscrollFasterFine = 128;
inline constexpr unsigned kAutoscrollSlowerFine = 129;
inline constexpr unsigned kAutoscrollToggle = 130;
inline constexpr unsigned kNextProfile = 131;
// Highlights: the selection, or the highlight a click offered them for, in one of the colours;
// with a note; its note edited; removed.
inline constexpr unsigned kHighlightYellow = 132;
inline constexpr unsigned kHighlightGreen = 133;
inline constexpr unsigned kHighlightBlue = 134;
inline constexpr unsigned kHighlightPink = 135;
inline constexpr unsigned kHighlightUnderline = 136;
inline constexpr unsigned kHighlightWithNote = 137;
inline constexpr unsigned kEditHighlightNote = 138;
inline constexpr unsigned kRemoveHighlight = 139;
inline constexpr unsigned kReadingPause = 150;  // pauses reading aloud, or resumes it
inline constexpr unsigned kReadingStop = 151;
inline constexpr unsigned kReadingNext = 152;  // the next sentence
inline constexpr unsigned kReadingPrevious = 153;
}  // namespace action

}  // namespace tovin
