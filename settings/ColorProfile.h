#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DrawingSurface.h"

namespace tovin {

class TextInputPrompt;

// Indexes of the colour table.
enum ColourIndex : int {
  kColourText = 0,
  kColourHighlight1 = 1,  // "Highlight 1" .. "Highlight 7" are 1 .. 7
  kColourBackground = 8,
  kColourHighlightedBackground = 9,
  kColourGauge = 10,
  kColourSectionTick = 11,
  kColourBookmarkTick = 12,
  kColourUserInput = 13,
  kColourUserInputBackground = 14,
  kColourAutoscrollUnderline = 15,
};

inline constexpr std::u16string_view kColorsSection = u"Colors";
// The profile that tells nothing by colour alone.
inline constexpr std::u16string_view kHighContrastProfile = u"High contrast";

// The program's colour table: 16 named colours, each with the colour in use and a working copy
// for the colours dialog, and the named profiles of the "Colors" section they are loaded from.
// Profile 0 is the built-in "Default"; user profiles are numbered from 1.
class ColorProfile {
 public:
  static constexpr int kCount = 16;

  // The table of the program, with the built-in colours until colours are loaded.
  static ColorProfile& Instance();
  static std::u16string_view Name(int index);
  static Colour Default(int index);

  ColorProfile();

  // Colours out of range of the table read as 0 and are not written.
  Colour Get(int index) const;
  void Set(int index, Colour colour);
  Colour Working(int index) const;
  void SetWorking(int index, Colour colour);

  // The profile number last read from "Profile".
  int CurrentProfile() const { return current_; }
  // Whether the current profile is named "High contrast": its underlines are drawn thick and
  // bookmark ticks take a shape of their own, where colour told them apart.
  bool HighContrast() const { return highContrast_; }

  // Reads the current profile and its colours. A colour a user profile lacks keeps the value
  // shown (a new profile starts with the colours on screen); one "Default" lacks is the built-in
  // colour, so going back to it always shows its own colours.
  void LoadColors();
  // Writes "Profile" and every colour under the current profile's names.
  void SaveColors() const;
  // Makes profile n current and loads it.
  void SelectProfile(int n);
  // Moves to the next profile in the store's order, "Default" after the last; false when that
  // changes nothing (no other profile, no "Colors" section).
  bool NextProfile();
  // Asks for a name and makes a new profile with the lowest free number, showing the colours
  // shown now; false when the dialog was cancelled.
  bool NewProfile(TextInputPrompt& prompt);
  // Switches to the next profile, then removes the one left, name and colours; false when the
  // current profile is "Default" or there is nothing to switch to.
  bool DeleteProfile();
  // Makes the stored "High contrast" profile current, storing it first under the lowest free
  // number when there is none: black on white, and white on black for what is highlighted.
  void ChooseHighContrast();
  // The number of the stored profile named "High contrast", if any.
  static std::optional<int> HighContrastNumber();

  // The value name of a colour in a profile: the plain name for 0, "name_n" otherwise.
  static std::u16string ValueName(int index, int profile);

 private:
  struct Entry {
    Colour current;
    Colour working;
  };
  std::array<Entry, kCount> entries_;
  int current_ = 0;
  bool highContrast_ = false;
};

}  // namespace tovin
