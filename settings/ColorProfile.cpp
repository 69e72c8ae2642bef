/*
 * Moves a table of colours between memory and the "Colors" section of the settings. The section
 * keeps the current profile's number under "Profile", a user profile's name under its bare number,
 * and its colours under the colour's name with the number appended. Switching stores the new
 * number first and then calls LoadColors, which takes the number, the colours in use and the high
 * contrast flag from the store together. The working copies stand apart: loading, saving and
 * switching leave them alone, so a caller has to carry colours between the two sets itself.
 */
#include "settings/ColorProfile.h"

#include <optional>
#include <vector>

#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/TextInputPrompt.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

struct BuiltInColour {
  std::u16string_view name;
  Colour colour;
};

// Row order is the colour index, so it must agree with ColourIndex and kHighContrast. The names
// also form the value names in the store: renaming a row cuts it off from colours already saved.
constexpr std::array<BuiltInColour, ColorProfile::kCount> kBuiltIn{{
    {u"Text", MakeColour(0, 0, 0)},
    {u"Highlight 1", MakeColour(0, 0, 192)},
    {u"Highlight 2", MakeColour(129, 0, 0)},
    {u"Highlight 3", MakeColour(192, 0, 192)},
    {u"Highlight 4", MakeColour(0, 112, 0)},
    {u"Highlight 5", MakeColour(0, 112, 112)},
    {u"Highlight 6", MakeColour(0, 192, 0)},
    {u"Highlight 7", MakeColour(128, 128, 128)},
    {u"Background", MakeColour(255, 255, 255)},
    {u"Highlighted Background", MakeColour(16, 192, 255)},
    {u"Gauge", MakeColour(150, 150, 150)},
    {u"Section Tick", MakeColour(0, 0, 0)},
    {u"Bookmark Tick", MakeColour(255, 0, 0)},
    {u"User input color", MakeColour(0, 128, 0)},
    {u"User input background", MakeColour(203, 224, 199)},
    {u"Autoscroll underline", MakeColour(0, 0, 0)},
}};

// The "High contrast" colours by index: every colour black but the backgrounds, and the
// highlighted background black too, which the page shows with its text in white.
constexpr Colour kBlack = MakeColour(0, 0, 0);
constexpr Colour kWhite = MakeColour(255, 255, 255);
constexpr std::array<Colour, ColorProfile::kCount> kHighContrast{
    kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack,
    kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite, kBlack,
};

// Profile names are enumerated with a name buffer of 16 characters; longer names are colours.
constexpr std::size_t kProfileNameLimit = 15;

bool InTable(int index) { return index >= 0 && index < ColorProfile::kCount; }

std::u16string DecimalName(int n) { return FromUtf8(std::to_string(n)); }

// The profile number a value name stands for, when it is one.
std::optional<int> ProfileNumber(std::u16string_view name) {
  if (name.empty() || name.size() > kProfileNameLimit) return std::nullopt;
  long long value = 0;
  for (char16_t c : name) {
    // Only plain digits pass, so "Profile" and "Text_2" drop out while "12" is a profile. Leading
    // zeros are accepted: "007" gives 7.
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    // Tested after each digit, so value is at most 2147483647 before the next multiplication and
    // cannot overflow; "2147483648" is refused at its last digit.
    if (value > 0x7FFFFFFF) return std::nullopt;
  }
  return static_cast<int>(value);
}

std::u16string ColorsKey() { return Profile::Application().SectionKey(kColorsSection); }

// The lowest profile number without a name in the store.
int LowestFreeProfile(SettingsStore& store, const std::u16string& key) {
  // Starts at 1 because 0 is the built-in profile. Gaps are filled again: with names under 1 and 3
  // the answer is 2.
  int n = 1;
  while (store.ReadValue(key, DecimalName(n))) ++n;
  return n;
}

void WriteProfileNumber(int n) { Profile::Application().WriteInt(kColorsSection, u"Profile", n); }

}  // namespace

ColorProfile& ColorProfile::Instance() {
  static ColorProfile table;
  return table;
}

std::u16string_view ColorProfile::Name(int index) {
  return InTable(index) ? kBuiltIn[index].name : std::u16string_view();
}

Colour ColorProfile::Default(int index) { return InTable(index) ? kBuiltIn[index].colour : 0; }

ColorProfile::ColorProfile() {
  for (int i = 0; i < kCount; ++i) entries_[i] = {kBuiltIn[i].colour, kBuiltIn[i].colour};
}

Colour ColorProfile::Get(int index) const { return InTable(index) ? entries_[index].current : 0; }

void ColorProfile::Set(int index, Colour colour) {
  if (InTable(index)) entries_[index].current = colour;
}

Colour ColorProfile::Working(int index) const {
  return InTable(index) ? entries_[index].working : 0;
}

void ColorProfile::SetWorking(int index, Colour colour) {
  if (InTable(index)) entries_[index].working = colour;
}

std::u16string ColorProfile::ValueName(int index, int profile) {
  std::u16string name(Name(index));
  // Index 1 gives "Highlight 1" in profile 0 and "Highlight 1_3" in profile 3.
  if (profile != 0) {
    name += u'_';
    name += DecimalName(profile);
  }
  return name;
}

void ColorProfile::LoadColors() {
  const Profile& profile = Profile::Application();
  // Has to be read before the loop, since current_ decides which value names are looked up.
  current_ = profile.GetInt(kColorsSection, u"Profile", 0);
  SettingsStore& store = profile.Store();
  const std::u16string key = ColorsKey();
  for (int i = 0; i < kCount; ++i) {
    if (auto value = store.ReadDword(key, ValueName(i, current_)))
      entries_[i].current = *value;
    else if (current_ == 0)
      entries_[i].current = kBuiltIn[i].colour;
  }
  // Profile 0 never counts as high contrast, whatever a value named "0" may hold.
  highContrast_ = current_ != 0 && store.ReadString(key, DecimalName(current_)) ==
                                       std::u16string(kHighContrastProfile);
}

void ColorProfile::SaveColors() const {
  const Profile& profile = Profile::Application();
  profile.Store().Transaction([&] {
    WriteProfileNumber(current_);
    for (int i = 0; i < kCount; ++i)
      profile.WriteInt(kColorsSection, ValueName(i, current_),
                       static_cast<std::int32_t>(entries_[i].current));
    return true;
  });
}

void ColorProfile::SelectProfile(int n) {
  WriteProfileNumber(n);
  LoadColors();
}

bool ColorProfile::NextProfile() {
  SettingsStore& store = Profile::Application().Store();
  const std::u16string key = ColorsKey();
  if (!store.KeyExists(key)) return false;
  int answer = 0;
  // The walk follows the store's order, not numeric order. If the values come as 1, 2, 3 and 2 is
  // current, met turns true at 2 and the answer is 3; if 3 is current nothing follows and answer
  // stays 0. From profile 0 the first numbered value is taken at once.
  bool met = false;
  for (const StoredValue& value : store.Values(key)) {
    std::optional<int> m = ProfileNumber(value.name);
    if (!m) continue;
    if (met || current_ == 0) {
      answer = *m;
      break;
    }
    if (*m == current_) met = true;
  }
  // With profile 0 current and no numbered value found, answer is still 0 and there is nothing to
  // load.
  if (answer == current_) return false;
  SelectProfile(answer);
  return true;
}

bool ColorProfile::NewProfile(TextInputPrompt& prompt) {
  std::optional<std::u16string> name = prompt.Ask(u"New color profile", u"Profile name:", u"");
  if (!name) return false;
  const Profile& profile = Profile::Application();
  SettingsStore& store = profile.Store();
  const int n = LowestFreeProfile(store, ColorsKey());
  store.Transaction([&] {
    return profile.WriteString(kColorsSection, DecimalName(n), *name) &&
           profile.WriteInt(kColorsSection, u"Profile", n);
  });
  // LoadColors goes by the stored "Profile" and not by n, so the table follows what the store
  // holds after the transaction.
  LoadColors();
  return true;
}

bool ColorProfile::DeleteProfile() {
  // Kept now because NextProfile changes current_.
  const int q = current_;
  if (q == 0) return false;
  // Switching comes before deleting because NextProfile finds its place by meeting the current
  // number in the store. With that value already gone, it would fall back to 0 instead of the
  // profile that follows.
  if (!NextProfile()) return false;
  SettingsStore& store = Profile::Application().Store();
  const std::u16string key = ColorsKey();
  store.Transaction([&] {
    store.DeleteValue(key, DecimalName(q));
    for (int i = 0; i < kCount; ++i) store.DeleteValue(key, ValueName(i, q));
    return true;
  });
  return true;
}

std::optional<int> ColorProfile::HighContrastNumber() {
  SettingsStore& store = Profile::Application().Store();
  for (const StoredValue& value : store.Values(ColorsKey())) {
    std::optional<int> n = ProfileNumber(value.name);
    // Number 0 is passed over to agree with LoadColors, which never treats that profile as high
    // contrast.
    if (n && *n != 0 && value.AsString() == std::u16string(kHighContrastProfile)) return n;
  }
  return std::nullopt;
}

void ColorProfile::ChooseHighContrast() {
  // An existing profile is selected with the colours it has; they are not written again from
  // kHighContrast.
  if (std::optional<int> stored = HighContrastNumber()) {
    SelectProfile(*stored);
    return;
  }
  const Profile& profile = Profile::Application();
  SettingsStore& store = profile.Store();
  const int n = LowestFreeProfile(store, ColorsKey());
  store.Transaction([&] {
    // All the colours are written out, since LoadColors would keep the colour on screen for one
    // that is missing. The first failed write ends the loop, and "Profile" is then not pointed at
    // the new number.
    bool written = profile.WriteString(kColorsSection, DecimalName(n), kHighContrastProfile);
    for (int i = 0; i < kCount && written; ++i)
      written = profile.WriteInt(kColorsSection, ValueName(i, n),
                                 static_cast<std::int32_t>(kHighContrast[i]));
    return written && profile.WriteInt(kColorsSection, u"Profile", n);
  });
  LoadColors();
}

}  // namespace tovin
