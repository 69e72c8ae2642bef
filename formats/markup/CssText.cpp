/*
 * Cuts text at ASCII whitespace and lower-cases it; the pieces returned are views into the
 * caller's text, which has to outlive them, while Lower makes a copy.
 */
#include "formats/markup/CssText.h"

#include <cctype>

namespace tovin::css {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

void LowerInPlace(std::string& text) {
  // std::tolower is undefined for most negative values, and a byte above 0x7F is negative where
  // char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  LowerInPlace(lower);
  return lower;
}

std::string_view NextWord(std::string_view text, std::size_t& i) {
  while (i < text.size() && IsSpace(text[i])) ++i;
  std::size_t start = i;
  while (i < text.size() && !IsSpace(text[i])) ++i;
  return text.substr(start, i - start);
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  // Only the end of text gives an empty word, so " a  b " yields a and b.
  for (std::string_view word; !(word = NextWord(text, i)).empty();) words.push_back(word);
  return words;
}

}  // namespace tovin::css
