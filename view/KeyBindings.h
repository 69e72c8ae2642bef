#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovin {

class Profile;

// One bindable action: the frame command it sends and up to three keys (0 = empty slot).
struct KeyAction {
  std::u16string_view name;
  unsigned command;
  std::array<std::uint32_t, 3> keys;

  bool operator==(const KeyAction&) const = default;
};

// The key-binding table: the 27 actions in display order, each with its keys. The process-wide
// table is the one the view looks keys up in and the "Buttons" dialog edits; a copy of it is a
// plain value (the dialog keeps one to restore on Cancel).
class KeyBindings {
 public:
  static constexpr int ActionCount = 27;

  // The built-in rows with their default keys, and the keys a desktop keyboard adds where a row
  // has room (F11 toggles full screen).
  KeyBindings();

  // The process-wide table, the built-in defaults until LoadBindings runs.
  static KeyBindings& Table();

  std::span<const KeyAction> Actions() const { return actions_; }
  const KeyAction& Action(int action) const {
    return actions_.at(static_cast<std::size_t>(action));
  }

  // The command of the first action that has the key. Arrow keys follow the text rotation (tenths
  // of a degree): the pressed arrow must be bound, and the arrow it turns into decides.
  std::optional<unsigned> CommandForKey(std::uint32_t key, int rotation) const;

  // The names of the action's keys joined by ",".
  std::u16string KeysText(int action) const;
  // Puts the key into the action's first empty slot; nothing when there is none.
  void AssignKey(int action, std::uint32_t key);
  bool HasFreeSlot(int action) const;
  bool HasKeys(int action) const;
  void ClearKeys(int action);
  // Takes the key out of every slot of every action; answers the actions that had it.
  std::vector<int> RemoveKey(std::uint32_t key);

  // Reads "Keys2": a non-empty value "%u,%u,%u" named by an action's command gives its three
  // slots, and a value with fewer than three numbers unbinds the action. Actions without a value
  // keep their keys, but a desktop key that a stored value gives to another action leaves them.
  void LoadBindings(const Profile& profile);
  void LoadBindings();
  // Writes all 27 values to "Keys2", all or none.
  void SaveBindings(const Profile& profile) const;
  void SaveBindings() const;

  bool operator==(const KeyBindings&) const = default;

 private:
  KeyAction* Find(int action);
  const KeyAction* Find(int action) const;
  std::optional<unsigned> BasicLookup(std::uint32_t key) const;

  std::array<KeyAction, ActionCount> actions_;
};

}  // namespace tovin
