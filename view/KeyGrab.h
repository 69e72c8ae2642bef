#pragma once

#include <array>
#include <cstdint>
#include <set>

namespace tovin {

// Shift, Control, Alt, the Windows keys and their left and right variants: never bound alone.
bool IsModifierKey(std::uint32_t key);

// What the grab window records while the user presses the key to bind: the release of every key
// other than a modifier, and the Action key, when it goes down, as Enter. Several keys pressed
// together give the smallest code.
class KeyGrab {
 public:
  static constexpr std::size_t SlotCount = 16;

  // Both answer whether something was recorded (which restarts the grab window's 50 ms timer);
  // a value that finds all 16 slots used is dropped.
  bool KeyDown(std::uint32_t key, bool autoRepeat);
  bool KeyUp(std::uint32_t key, bool autoRepeat);
  // Whether the key of a recorded value is still held down.
  bool AnyRecordedKeyHeld() const;
  // The smallest recorded key, or 0.
  std::uint32_t Result() const;

 private:
  void Record(std::uint32_t value);

  std::array<std::uint32_t, SlotCount> recorded_{};
  std::set<std::uint32_t> held_;
};

}  // namespace tovin
