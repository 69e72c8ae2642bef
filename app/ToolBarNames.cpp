/*
 * Finds a button's name by searching the program menu for the first command or popup with its id.
 */
#include "app/ToolBarNames.h"

#include <string_view>

#include "resources/MenuTables.h"

namespace tovin {

std::u16string ButtonName(unsigned id) {
  constexpr std::u16string_view kAsks = u"...";
  for (const MenuItem& item : ProgramMenu()) {
    const bool command = item.kind == MenuItem::Kind::Command || item.kind == MenuItem::Kind::Popup;
    // Id 0 is turned away, so menu items without an id never lend their text.
    if (!command || id == 0 || item.id != id) continue;
    std::u16string_view text = item.text;
    if (text.ends_with(kAsks)) text.remove_suffix(kAsks.size());
    return std::u16string(text);
  }
  return {};
}

}  // namespace tovin
