/*
 * Gives typed access to the "Parameters" section, pairing each value's name with its default.
 * GetParameter returns what is stored without checking its range; the Normalise functions are
 * separate, and a caller applies them to the value it has read.
 */
#include "settings/Parameters.h"

#include <algorithm>

#include "platform/DesktopFonts.h"
#include "platform/Profile.h"
#include "settings/DisplayOptions.h"

namespace tovin {

std::int32_t GetParameter(const DwordParameter& parameter) {
  return Profile::Application().GetInt(kParametersSection, parameter.name, parameter.defaultValue);
}

std::u16string GetParameter(const StringParameter& parameter) {
  return Profile::Application().GetString(kParametersSection, parameter.name,
                                          parameter.defaultValue);
}

void WriteParameter(const DwordParameter& parameter, std::int32_t value) {
  Profile::Application().WriteInt(kParametersSection, parameter.name, value);
}

void WriteParameter(const StringParameter& parameter, std::u16string_view value) {
  Profile::Application().WriteString(kParametersSection, parameter.name, value);
}

bool AllowOnlyOneInstance() { return GetParameter(parameter::kAllowOnlyOneInstance) != 0; }

std::optional<WindowPlacement> GetWindowPos() {
  auto bytes = Profile::Application().GetBinary(kParametersSection, parameter::kWindowPos);
  // A missing record and one of the wrong size both come back as nullopt.
  if (!bytes) return std::nullopt;
  return WindowPlacement::Decode(*bytes);
}

void WriteWindowPos(const WindowPlacement& placement) {
  Profile::Application().WriteBinary(kParametersSection, parameter::kWindowPos, placement.Encode());
}

// Out of range means 1, not the nearest limit: 7 columns become 1, not 4.
int NormaliseColumns(std::int32_t columns) { return columns >= 1 && columns <= 4 ? columns : 1; }

int NormaliseOrientation(std::int32_t orientation) {
  return orientation == 900 || orientation == 1800 || orientation == 2700 ? orientation : 0;
}

std::u16string FontFace() {
  // The fallback is found at run time, so it replaces the constant default held in kFontFace.
  return Profile::Application().GetString(kParametersSection, parameter::kFontFace.name,
                                          DesktopSerifFace());
}

int NormaliseHyphenate(std::int32_t hyphenate) {
  return hyphenate == kHyphenateOff || hyphenate == kHyphenatePatterns ? hyphenate
                                                                       : kHyphenateBuiltIn;
}

// Unlike the column count, this goes to the nearest limit: 90 becomes 100 and 300 becomes 250.
int NormaliseLineSpacing(std::int32_t percent) { return std::clamp(percent, 100, 250); }

int NormaliseHeadingBreaks(std::int32_t rule) {
  // The range test relies on the three rules being consecutive numbers.
  return rule >= kHeadingBreaksEvery && rule <= kHeadingBreaksNever ? rule : kHeadingBreaksChapters;
}

int FontCacheSizeToStore(int typed) { return std::clamp(typed, 2, 32); }

}  // namespace tovin
