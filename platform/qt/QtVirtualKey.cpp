/*
 * Translates between Qt key codes and virtual-key numbers in both directions. Digits, letters and
 * function keys are computed as offsets within consecutive ranges; the remaining keys are searched
 * for in three small tables, where 0 means no match. Going from Qt, the keypad modifier decides
 * between a main key and its keypad twin; going back, that distinction is lost.
 */
#include "platform/qt/QtVirtualKey.h"

#include <QKeyEvent>
#include <array>

#include "platform/VirtualKey.h"

namespace tovin {

namespace {

struct KeyPair {
  int qt;
  std::uint32_t key;
};

// Keys whose number does not follow from a range.
constexpr std::array<KeyPair, 24> kNamedKeys = {{
    {Qt::Key_Backspace, vk::Backspace},
    {Qt::Key_Tab, vk::Tab},
    {Qt::Key_Return, vk::Enter},
    {Qt::Key_Enter, vk::Enter},
    {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control},
    {Qt::Key_Alt, vk::Alt},
    {Qt::Key_AltGr, vk::Alt},
    {Qt::Key_Pause, vk::Pause},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::PageUp},
    {Qt::Key_PageDown, vk::PageDown},
    {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},
    {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
    {Qt::Key_Meta, vk::LeftWindows},
    {Qt::Key_Super_L, vk::LeftWindows},
    {Qt::Key_Super_R, vk::RightWindows},
}};

// Punctuation keys by the character of their key cap (the OEM keys), and the keypad operators,
// which Qt tells apart from the main keys only by the keypad modifier.
constexpr std::array<KeyPair, 10> kPunctuationKeys = {{
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
}};
constexpr std::array<KeyPair, 5> kKeypadKeys = {{
    {Qt::Key_Asterisk, 0x6A},
    {Qt::Key_Plus, 0x6B},
    {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},
    {Qt::Key_Slash, 0x6F},
}};

// A result of 0 lets the caller go on to the next table, so no pair may hold 0 as its number.
template <std::size_t N>
std::uint32_t KeyOf(const std::array<KeyPair, N>& pairs, int qtKey) {
  for (const KeyPair& pair : pairs)
    if (pair.qt == qtKey) return pair.key;
  return 0;
}

// The first match wins, so the order of a table matters where numbers repeat: Enter gives
// Key_Return rather than Key_Enter, and Alt gives Key_Alt rather than Key_AltGr.
template <std::size_t N>
int QtKeyOf(const std::array<KeyPair, N>& pairs, std::uint32_t key) {
  for (const KeyPair& pair : pairs)
    if (pair.key == key) return pair.qt;
  return 0;
}

}  // namespace

std::uint32_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    std::uint32_t digit = static_cast<std::uint32_t>(qtKey - Qt::Key_0);
    return (modifiers & Qt::KeypadModifier) ? vk::Numpad0 + digit : vk::Digit0 + digit;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
    return vk::LetterA + static_cast<std::uint32_t>(qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return vk::F1 + static_cast<std::uint32_t>(qtKey - Qt::Key_F1);
  // This table has to come before the punctuation, which shares minus, period and slash with it:
  // Key_Minus gives 0x6D with the keypad modifier and 0xBD without. A keypad key that is not
  // listed here, such as an arrow, goes on to the tables below.
  if (modifiers & Qt::KeypadModifier)
    if (const std::uint32_t key = KeyOf(kKeypadKeys, qtKey)) return key;
  if (const std::uint32_t key = KeyOf(kPunctuationKeys, qtKey)) return key;
  return KeyOf(kNamedKeys, qtKey);
}

std::uint32_t VirtualKeyFromQt(const QKeyEvent& event) {
  return VirtualKeyFromQt(event.key(), event.modifiers());
}

// Not a full inverse: 0x6D gives Key_Minus, which without the keypad modifier translates back to
// 0xBD. A caller that needs the keypad key must add the modifier itself.
int QtKeyFromVirtualKey(std::uint32_t key) {
  if (key >= vk::Digit0 && key <= vk::Digit0 + 9)
    return Qt::Key_0 + static_cast<int>(key - vk::Digit0);
  if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9)
    return Qt::Key_0 + static_cast<int>(key - vk::Numpad0);
  // The lower bound is tested first because the numbers are unsigned and the subtraction would
  // wrap below it; 25 is the offset of Z.
  if (key >= vk::LetterA && key <= vk::LetterA + 25)
    return Qt::Key_A + static_cast<int>(key - vk::LetterA);
  if (key >= vk::F1 && key <= vk::F24) return Qt::Key_F1 + static_cast<int>(key - vk::F1);
  if (const int qtKey = QtKeyOf(kKeypadKeys, key)) return qtKey;
  if (const int qtKey = QtKeyOf(kPunctuationKeys, key)) return qtKey;
  return QtKeyOf(kNamedKeys, key);
}

}  // namespace tovin
