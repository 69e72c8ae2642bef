#pragma once

#include <string>

namespace tovin {

// What a tool bar button is called, for its tip and for assistive technology: the text of its
// command in the program menu without the "..." of a command that asks first; empty for a
// command the menu lacks.
std::u16string ButtonName(unsigned id);

}  // namespace tovin
