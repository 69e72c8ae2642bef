/*
 * Turns a key code into its display name by trying the named keys, digits and letters, the keypad
 * digits, the key caps and the application buttons in turn. The first match wins, and a code that
 * none of them covers is shown in hexadecimal, so every code but 0 gets some text.
 */
#include "view/KeyName.h"

#include <array>

#include "platform/Format.h"
#include "platform/VirtualKey.h"

namespace tovin {

namespace {

struct NamedKey {
  std::uint32_t key;
  const char16_t* name;
};

constexpr std::array<NamedKey, 25> kKeyNames = {{
    {vk::Left, u"Left"},
    {vk::Up, u"Up"},
    {vk::Right, u"Right"},
    {vk::Down, u"Down"},
    {vk::Enter, u"Enter"},
    {vk::Space, u"Space"},
    {vk::PageUp, u"PgUp"},
    {vk::PageDown, u"PgDown"},
    {vk::Home, u"Home"},
    {vk::End, u"End"},
    {vk::Insert, u"Insert"},
    {vk::Delete, u"Delete"},
    {112, u"F1"},
    {113, u"F2"},
    {114, u"F3"},
    {115, u"F4"},
    {116, u"F5"},
    {117, u"F6"},
    {118, u"F7"},
    {119, u"F8"},
    {120, u"F9"},
    {121, u"F10"},
    {122, u"F11"},
    {123, u"F12"},
    {vk::Action, u"Action"},
}};

// Keys named by the character on their key cap; the keypad ones as "Num" and theirs.
constexpr std::array<NamedKey, 15> kCapNames = {{
    {0xBA, u";"},
    {0xBB, u"="},
    {0xBC, u","},
    {0xBD, u"-"},
    {0xBE, u"."},
    {0xBF, u"/"},
    {0xDB, u"["},
    {0xDC, u"\\"},
    {0xDD, u"]"},
    {0xDE, u"'"},
    {0x6A, u"Num *"},
    {0x6B, u"Num +"},
    {0x6D, u"Num -"},
    {0x6E, u"Num ."},
    {0x6F, u"Num /"},
}};

}  // namespace

std::u16string KeyName(std::uint32_t key) {
  if (key == 0) return {};
  for (const NamedKey& named : kKeyNames)
    if (named.key == key) return named.name;
  // Digit and letter keys have the code of their character, so the code itself is the name: 65
  // gives "A".
  if ((key >= vk::Digit0 && key <= vk::Digit0 + 9) ||
      (key >= vk::LetterA && key <= vk::LetterA + 25))
    return std::u16string(1, static_cast<char16_t>(key));
  // The keypad digits have codes of their own and are counted from the first, so the eighth is
  // "Num 7".
  if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9)
    return FormatText(u"Num %d", {key - vk::Numpad0});
  for (const NamedKey& named : kCapNames)
    if (named.key == key) return named.name;
  if (key >= vk::FirstApplication && key < vk::LastApplication)
    return FormatText(u"App %d", {key - vk::FirstApplication});
  // At least two lowercase hexadecimal digits: code 9 becomes "Key 09".
  return FormatText(u"Key %02x", {key});
}

}  // namespace tovin
