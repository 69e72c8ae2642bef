#pragma once

#include <string>
#include <vector>

namespace tovin {

// The texts of a dialog's controls with a mnemonic each ("&" before the letter that Alt takes
// there): a text that has one keeps it; the others take, in order, a letter or digit that no
// text took before them, the first letter of a word before any other. A text without a free
// letter stays as it is. "&&" is a written ampersand, never a mnemonic.
std::vector<std::u16string> WithMnemonics(const std::vector<std::u16string>& texts);

}  // namespace tovin
