#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/WindowPlacement.h"

namespace tovin {

// The "Parameters" section of the application's settings: every value with its type and default.
inline constexpr std::u16string_view kParametersSection = u"Parameters";

struct DwordParameter {
  std::u16string_view name;
  std::int32_t defaultValue;
};

struct StringParameter {
  std::u16string_view name;
  std::u16string_view defaultValue;
};

namespace parameter {
inline constexpr DwordParameter kAllowOnlyOneInstance{u"AllowOnlyOneInstance", 1};
inline constexpr std::u16string_view kWindowPos = u"WindowPos";  // binary, 44 bytes
inline constexpr StringParameter kOpenPath{u"OpenPath", u""};
// Non-zero: the open-file browser lists only the files a reader opens (and folders, archives).
inline constexpr DwordParameter kBooksOnly{u"BooksOnly", 1};
// Without a stored face, the desktop's serif face (DesktopSerifFace; FontFace() reads it so).
inline constexpr StringParameter kFontFace{u"FontFace", u"DejaVu Serif"};
inline constexpr DwordParameter kFontSize{u"FontSize", 18};
inline constexpr DwordParameter kFontBold{u"FontBold", 0};
inline constexpr DwordParameter kFontCleartype{u"FontCleartype", 1};
inline constexpr DwordParameter kOrientation{u"Orientation", 0};
inline constexpr DwordParameter kMargins{u"Margins", 24};
inline constexpr DwordParameter kJustify{u"Justify", 1};
inline constexpr DwordParameter kHyphenate{u"Hyphenate", 2};
// Percent of each text line's height it takes with the leading below it.
inline constexpr DwordParameter kLineSpacing{u"LineSpacing", 120};
// Which headings begin a page: 0 every one, 1 those of chapters, 2 none.
inline constexpr DwordParameter kHeadingBreaks{u"HeadingBreaks", 1};
inline constexpr DwordParameter kColumns{u"Columns", 1};
inline constexpr DwordParameter kRotateButtons{u"RotateButtons", 1};
inline constexpr DwordParameter kAutoRepeatLimit{u"AutoRepeatLimit", 0};
inline constexpr DwordParameter kShowProgress{u"ShowProgress", 1};
inline constexpr DwordParameter kProgressBar{u"ProgressBar", 5};
inline constexpr DwordParameter kAutoScrollDelay{u"AutoScrollDelay", 800000};
inline constexpr DwordParameter kFontCacheSize{u"FontCacheSize", 6};
inline constexpr DwordParameter kFileBufSize{u"FileBufSize", 16384};
inline constexpr DwordParameter kNumBookmarks{u"NumBookmarks", 64};
inline constexpr DwordParameter kDefEncoding{u"DefEncoding", -1};
inline constexpr StringParameter kZipEncoding{u"ZipEncoding", u""};
inline constexpr DwordParameter kGamma{u"Gamma", 2200000};
inline constexpr StringParameter kDictionary{u"Dictionary", u""};
// A click on a link to a note shows the note in the pop-up box instead of jumping to it.
inline constexpr DwordParameter kNotePopups{u"NotePopups", 1};
// Sync of the book records through a WebDAV folder; its password is kept in the desktop's
// secret store, never here.
inline constexpr DwordParameter kSyncEnabled{u"SyncEnabled", 0};
inline constexpr StringParameter kSyncAddress{u"SyncAddress", u""};
inline constexpr StringParameter kSyncUser{u"SyncUser", u""};
// This machine's id in the sync folder, made at the first sync, and the name others show for it
// (the host name when empty).
inline constexpr StringParameter kSyncMachine{u"SyncMachine", u""};
inline constexpr StringParameter kSyncMachineName{u"SyncMachineName", u""};
// Reading aloud: the voice's name, or "Automatic" for a voice of the book's language; speed and
// pitch from -100 to 100, 0 the voice's own.
inline constexpr StringParameter kSpeechVoice{u"SpeechVoice", u"Automatic"};
inline constexpr DwordParameter kSpeechRate{u"SpeechRate", 0};
inline constexpr DwordParameter kSpeechPitch{u"SpeechPitch", 0};
}  // namespace parameter

// Progress items of "ProgressBar".
inline constexpr int kProgressPosition = 1;
inline constexpr int kProgressTime = 2;
inline constexpr int kProgressAutoscrollSpeed = 4;
inline constexpr int kProgressBattery = 8;
inline constexpr int kProgressDocumentLength = 16;
inline constexpr int kProgressChapterTitle = 32;

// A missing value, or one of another type, reads as the default.
std::int32_t GetParameter(const DwordParameter& parameter);
std::u16string GetParameter(const StringParameter& parameter);
void WriteParameter(const DwordParameter& parameter, std::int32_t value);
void WriteParameter(const StringParameter& parameter, std::u16string_view value);

// The values whose reading normalises them.
// Only 0 lets several instances run.
bool AllowOnlyOneInstance();
// The window placement record, only when it is exactly 44 bytes long.
std::optional<WindowPlacement> GetWindowPos();
void WriteWindowPos(const WindowPlacement& placement);
// 1..4; any other stored value reads as 1.
int NormaliseColumns(std::int32_t columns);
// 0, 900, 1800 or 2700; any other stored value reads as 0.
int NormaliseOrientation(std::int32_t orientation);
// The stored face, or the desktop's serif face when none is stored.
std::u16string FontFace();
// "Hyphenate": 0 off, 1 the built-in rule for Cyrillic words, 2 the language's patterns (the
// built-in rule where there are none); any other stored value turns it on as 1 does.
inline constexpr int kHyphenateOff = 0;
inline constexpr int kHyphenateBuiltIn = 1;
inline constexpr int kHyphenatePatterns = 2;
int NormaliseHyphenate(std::int32_t hyphenate);
// "HeadingBreaks" within 0..2.
int NormaliseHeadingBreaks(std::int32_t rule);
// "LineSpacing" within 100..250 percent.
int NormaliseLineSpacing(std::int32_t percent);
// The font cache size as the options dialog stores it: within 2..32.
int FontCacheSizeToStore(int typed);

}  // namespace tovin
