#pragma once

#include <string>
#include <string_view>
#include <vector>

// The small text helpers the style-sheet reader and its declaration values share.
namespace tovin::css {

bool IsSpace(char c);
std::string_view Trim(std::string_view text);
void LowerInPlace(std::string& text);
std::string Lower(std::string_view text);
// The next word of text from i, i past it; empty at the end.
std::string_view NextWord(std::string_view text, std::size_t& i);
std::vector<std::string_view> Words(std::string_view text);

}  // namespace tovin::css
