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
    {vk::Left, u"Left"},     {vk::Up, u"Up"},         {vk::Right, u"Right"},
    {vk::Down, u"Down"},     {vk::Enter, u"Enter"},   {vk::Space, u"Space"},
    {vk::PageUp, u"PgUp"},   {vk::PageDown, u"PgDown"}, {vk::Home, u"Home"},
    {vk::End, u"End"},       {vk::Insert, u"Insert"}, {vk::Delete, u"Delete"},
    {112, u"F1"},            {113, u"F2"},            {114, u"F3"},
    {115, u"F4"},            {116, u"F5"},            {117, u"F6"},
    {118, u"F7"},            {119, u"F8"},            {120, u"F9"},
    {121, u"F10"},           {122, u"F11"},           {123, u"F12"},
    {vk::Action, u"Action"},
}};

}  // namespace

std::u16string KeyName(std::uint32_t key) {
  if (key == 0) return {};
  for (const NamedKey& named : kKeyNames)
    if (named.key == key) return named.name;
  if (key >= vk::FirstApplication && key < vk::LastApplication)
    return FormatText(u"App %d", {key - vk::FirstApplication});
  return FormatText(u"Key %02x", {key});
}

}  // namespace tovin
