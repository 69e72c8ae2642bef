#pragma once

#include <string>

namespace tovin {

class KeyBindings;

// What a reader can press and click, one item a line as `tovin help keys` prints it: the actions
// with the keys the table binds them to, the frame's shortcuts, what typed digits do, the mouse.
std::u16string KeyGuide(const KeyBindings& table);

}  // namespace tovin
