#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovin {

// The base forms an English word may come from, one per ending rule that matches, in the order
// the rules are tried ("stopped": "stopp", "stoppe", "stop"). Endings are compared exactly as
// written, so a word in capitals matches none.
std::vector<std::u16string> EnglishBaseForms(std::u16string_view word);

}  // namespace tovin
