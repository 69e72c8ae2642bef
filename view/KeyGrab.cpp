/*
 * Collects key releases while the user picks a key to bind and reduces them to one code. KeyDown
 * and KeyUp keep the set of held keys and fill the slots; the caller can wait until no recorded
 * key is held and then take Result.
 */
#include "view/KeyGrab.h"

#include "platform/VirtualKey.h"

namespace tovin {

bool IsModifierKey(std::uint32_t key) {
  // The range tests rely on Shift, Control and Alt, and their left and right variants, having
  // consecutive codes.
  return (key >= vk::Shift && key <= vk::Alt) || key == vk::LeftWindows ||
         key == vk::RightWindows || (key >= vk::LeftShift && key <= vk::RightAlt);
}

bool KeyGrab::KeyDown(std::uint32_t key, bool autoRepeat) {
  if (key == 0 || autoRepeat) return false;
  held_.insert(key);
  if (key != vk::Action) return false;
  Record(vk::Enter);
  return true;
}

bool KeyGrab::KeyUp(std::uint32_t key, bool autoRepeat) {
  // Held keys repeat as release-and-press pairs; only the real release counts.
  if (key == 0 || autoRepeat) return false;
  // Done before the modifier test, so a released modifier also leaves the held set.
  held_.erase(key);
  if (IsModifierKey(key)) return false;
  Record(key);
  return true;
}

void KeyGrab::Record(std::uint32_t value) {
  for (std::uint32_t& slot : recorded_) {
    if (slot == 0) {
      slot = value & 0xFFFF;
      return;
    }
  }
}

// A recorded key counts as held again if it is pressed anew after its release.
bool KeyGrab::AnyRecordedKeyHeld() const {
  for (std::uint32_t value : recorded_)
    if (value != 0 && held_.count(value) != 0) return true;
  return false;
}

std::uint32_t KeyGrab::Result() const {
  std::uint32_t smallest = 0;
  for (std::uint32_t value : recorded_)
    if (value != 0 && (smallest == 0 || value < smallest)) smallest = value;
  return smallest;
}

}  // namespace tovin
