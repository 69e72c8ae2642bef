/*
 * Keeps 27 rows of a command and three key slots, where 0 marks an empty slot, and turns a pressed
 * key into a command by searching the rows from the top. The constructor fills the rows from the
 * built-in defaults and the desktop keys; LoadBindings lays stored values over them, and
 * SaveBindings writes every row in the form LoadBindings reads. The methods here that take an
 * action index treat one outside the table as a row without keys. Nothing keeps a key unique, so
 * moving a key to another action takes RemoveKey before AssignKey.
 */
#include "view/KeyBindings.h"

#include <cstddef>
#include <string_view>

#include "platform/Format.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/VirtualKey.h"
#include "resources/CommandIds.h"
#include "view/KeyName.h"

namespace tovin {

namespace {

constexpr std::u16string_view kSection = u"Keys2";

constexpr std::array<KeyAction, KeyBindings::ActionCount> kDefaultActions = {{
    {u"Line forward", action::kLineForward, {0, 0, 0}},
    {u"Line backward", action::kLineBack, {0, 0, 0}},
    {u"Page forward", action::kPageForward, {vk::Down, vk::PageDown, vk::Space}},
    {u"Page backward", action::kPageBack, {vk::Up, vk::PageUp, 0}},
    {u"Start of file", action::kStartOfFile, {vk::Home, 0, 0}},
    {u"End of file", action::kEndOfFile, {vk::End, 0, 0}},
    {u"Toggle fullscreen", command::kFullscreen, {vk::Enter, 0, 0}},
    {u"Find", command::kFind, {0, 0, 0}},
    {u"Find next", command::kFindNext, {vk::F3, 0, 0}},
    {u"Contents", command::kContents, {0, 0, 0}},
    {u"Back", command::kBack, {vk::Left, 0, 0}},
    {u"Forward", command::kForward, {vk::Right, 0, 0}},
    {u"Exit", command::kExit, {0, 0, 0}},
    {u"Rotate", command::kRotate, {0, 0, 0}},
    {u"Next bookmark/section", action::kNextEntry, {0, 0, 0}},
    {u"Previous bookmark/section", action::kPreviousEntry, {0, 0, 0}},
    {u"Next section", action::kNextSection, {0, 0, 0}},
    {u"Previous section", action::kPreviousSection, {0, 0, 0}},
    {u"Start autoscroll", action::kAutoscrollStart, {0, 0, 0}},
    {u"Stop autoscroll", action::kAutoscrollStop, {0, 0, 0}},
    {u"Toggle autoscroll", action::kAutoscrollToggle, {0, 0, 0}},
    {u"Faster autoscroll", action::kAutoscrollFaster, {0, 0, 0}},
    {u"Slower autoscroll", action::kAutoscrollSlower, {0, 0, 0}},
    {u"Faster AS (fine)", action::kAutoscrollFasterFine, {0, 0, 0}},
    {u"Slower AS (fine)", action::kAutoscrollSlowerFine, {0, 0, 0}},
    {u"Open file", command::kOpen, {0, 0, 0}},
    {u"Next color profile", action::kNextProfile, {0, 0, 0}},
}};

// Keys a desktop keyboard offers for actions whose built-in row leaves a slot free. A stored
// binding of the same key to another action wins over them.
struct DesktopKey {
  std::size_t action;
  std::uint32_t key;
};
// The 6 is a row index of kDefaultActions counted from 0, so it has to follow when rows are moved
// or inserted.
constexpr DesktopKey kDesktopKeys[] = {{6, vk::F11}};  // "Toggle fullscreen"

// Each desktop key goes into the first empty slot of its row: {Enter, 0, 0} becomes {Enter, F11,
// 0}. A row with three keys would stay as it is.
std::array<KeyAction, KeyBindings::ActionCount> DesktopDefaults() {
  std::array<KeyAction, KeyBindings::ActionCount> actions = kDefaultActions;
  for (const DesktopKey& desktop : kDesktopKeys)
    for (std::uint32_t& slot : actions[desktop.action].keys)
      if (slot == 0) {
        slot = desktop.key;
        break;
      }
  return actions;
}

bool IsArrow(std::uint32_t key) { return key >= vk::Left && key <= vk::Down; }

// Quarter turns for a rotation in tenths of a degree; an angle other than these three counts as
// upright and leaves the arrows as pressed.
int RotationSteps(int rotation) {
  switch (rotation) {
    case 900:
      return 1;
    case 1800:
      return 2;
    case 2700:
      return 3;
    default:
      return 0;
  }
}

// Reads one unsigned decimal number as "%u" does: blanks first, then at least one digit.
// Numbers too large for 32 bits are kept at the largest value.
bool ReadNumber(std::u16string_view text, std::size_t& at, std::uint32_t& value) {
  while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
  std::size_t start = at;
  std::uint64_t number = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    number = number * 10 + static_cast<std::uint64_t>(text[at] - u'0');
    // Clamping after every digit keeps the next multiplication by ten within 64 bits, however long
    // the number is.
    if (number > UINT32_MAX) number = UINT32_MAX;
  }
  value = static_cast<std::uint32_t>(number);
  return at > start;
}

// The three slots of a stored value, or nothing when it does not hold three numbers.
std::optional<std::array<std::uint32_t, 3>> ParseSlots(std::u16string_view text) {
  std::array<std::uint32_t, 3> slots{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // The comma must follow the digits directly, while ReadNumber skips blanks after it: "1, 2,3"
    // is read and "1 ,2,3" is not. Text after the third number is ignored.
    if (i > 0 && (at >= text.size() || text[at++] != u',')) return std::nullopt;
    if (!ReadNumber(text, at, slots[i])) return std::nullopt;
  }
  return slots;
}

// Stored values are named by command number and not by row, so reordering the table keeps saved
// bindings with their actions.
std::u16string ValueName(const KeyAction& action) { return FormatText(u"%u", {action.command}); }

}  // namespace

KeyBindings::KeyBindings() : actions_(DesktopDefaults()) {}

KeyBindings& KeyBindings::Table() {
  static KeyBindings table;
  return table;
}

KeyAction* KeyBindings::Find(int action) {
  if (action < 0 || action >= ActionCount) return nullptr;
  return &actions_[static_cast<std::size_t>(action)];
}

// The cast only shares the range check: the other overload writes nothing, and the pointer is
// handed back as const.
const KeyAction* KeyBindings::Find(int action) const {
  return const_cast<KeyBindings*>(this)->Find(action);
}

// When two rows hold the same key, the one higher in the table wins.
std::optional<unsigned> KeyBindings::BasicLookup(std::uint32_t key) const {
  // 0 marks an empty slot, never a key.
  if (key == 0) return std::nullopt;
  for (const KeyAction& action : actions_)
    for (std::uint32_t slot : action.keys)
      if (slot == key) return action.command;
  return std::nullopt;
}

std::optional<unsigned> KeyBindings::CommandForKey(std::uint32_t key, int rotation) const {
  std::optional<unsigned> command = BasicLookup(key);
  if (!command || rotation == 0 || !IsArrow(key)) return command;
  // The arrow codes run Left, Up, Right, Down, so a quarter turn is one step round that ring. At
  // 900, Down is (3 + 1) % 4 = 0, which is Left; with the default keys it then sends Back.
  std::uint32_t turned = vk::Left + (key - vk::Left + RotationSteps(rotation)) % 4;
  return BasicLookup(turned);
}

std::u16string KeyBindings::KeysText(int action) const {
  std::u16string text;
  const KeyAction* row = Find(action);
  if (!row) return text;
  for (std::uint32_t key : row->keys) {
    if (key == 0) continue;
    if (!text.empty()) text += u',';
    text += KeyName(key);
  }
  return text;
}

void KeyBindings::AssignKey(int action, std::uint32_t key) {
  KeyAction* row = Find(action);
  if (!row || key == 0) return;
  for (std::uint32_t& slot : row->keys) {
    if (slot == 0) {
      slot = key;
      return;
    }
  }
}

bool KeyBindings::HasFreeSlot(int action) const {
  const KeyAction* row = Find(action);
  if (!row) return false;
  for (std::uint32_t slot : row->keys)
    if (slot == 0) return true;
  return false;
}

bool KeyBindings::HasKeys(int action) const {
  const KeyAction* row = Find(action);
  if (!row) return false;
  for (std::uint32_t slot : row->keys)
    if (slot != 0) return true;
  return false;
}

void KeyBindings::ClearKeys(int action) {
  if (KeyAction* row = Find(action)) row->keys = {0, 0, 0};
}

// Emptied slots stay where they are, so a row can have a gap before a key; AssignKey fills the gap
// and KeysText skips it. A row that held the key twice is reported once.
std::vector<int> KeyBindings::RemoveKey(std::uint32_t key) {
  std::vector<int> changed;
  if (key == 0) return changed;
  for (int i = 0; i < ActionCount; ++i) {
    bool had = false;
    for (std::uint32_t& slot : actions_[static_cast<std::size_t>(i)].keys) {
      if (slot == key) {
        slot = 0;
        had = true;
      }
    }
    if (had) changed.push_back(i);
  }
  return changed;
}

void KeyBindings::LoadBindings(const Profile& profile) {
  std::array<bool, ActionCount> stored{};
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    std::u16string value = profile.GetString(kSection, ValueName(actions_[i]));
    if (value.empty()) continue;
    // A value that cannot be read still counts as stored and unbinds the row; only a missing or
    // empty value leaves the keys the row has at the moment of the call.
    actions_[i].keys = ParseSlots(value).value_or(std::array<std::uint32_t, 3>{0, 0, 0});
    stored[i] = true;
  }
  // This needs the finished first pass, since a later row may have taken the key. If only Find has
  // a stored value and it holds F11, "Toggle fullscreen" goes from {Enter, F11, 0} to {Enter, 0,
  // 0}; otherwise its higher row would win the lookup and Find would never get F11.
  for (const DesktopKey& desktop : kDesktopKeys) {
    if (stored[desktop.action]) continue;
    bool elsewhere = false;
    for (std::size_t i = 0; i < actions_.size(); ++i)
      if (stored[i] && i != desktop.action)
        for (std::uint32_t slot : actions_[i].keys) elsewhere = elsewhere || slot == desktop.key;
    if (!elsewhere) continue;
    for (std::uint32_t& slot : actions_[desktop.action].keys)
      if (slot == desktop.key) slot = 0;
  }
}

void KeyBindings::LoadBindings() { LoadBindings(Profile::Application()); }

void KeyBindings::SaveBindings(const Profile& profile) const {
  profile.Store().Transaction([&] {
    for (const KeyAction& action : actions_) {
      // Empty slots are written as zeros, so an unbound action is stored as "0,0,0". That is not
      // an empty value, and LoadBindings keeps the action unbound instead of falling back to its
      // defaults.
      std::u16string value =
          FormatText(u"%u,%u,%u", {action.keys[0], action.keys[1], action.keys[2]});
      if (!profile.WriteString(kSection, ValueName(action), value)) return false;
    }
    return true;
  });
}

void KeyBindings::SaveBindings() const { SaveBindings(Profile::Application()); }

}  // namespace tovin
