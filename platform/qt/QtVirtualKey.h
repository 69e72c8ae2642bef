#pragma once

#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace tovin {

// The virtual-key number of a key event: letters and digits by their upper-case character,
// keypad digits as the keypad keys, arrows, PgUp/PgDown, Home/End, Insert/Delete, F1-F24, Enter
// (both), Space, Backspace, Tab, Escape, Pause, the modifiers (Shift, Control, Alt, the
// Windows key), the punctuation keys (the OEM keys 0xBA-0xBF and 0xDB-0xDE) and the keypad
// operators (0x6A-0x6F). 0 for a key without a number.
std::uint32_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
std::uint32_t VirtualKeyFromQt(const QKeyEvent& event);

// The Qt key that produces a virtual-key number (keypad digits and operators give the plain
// keys), or 0.
int QtKeyFromVirtualKey(std::uint32_t key);

}  // namespace tovin
