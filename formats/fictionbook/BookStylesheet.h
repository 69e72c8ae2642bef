#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/markup/ElementStyle.h"

namespace tovin {

// The styles a book defines in its own stylesheet, in a small language: a name, white space,
// commands and ";". Commands: b/B, i/I, u/U bold, italic, underline on/off; l r c j alignment
// default, right, centred, justified; S L R F and a number: size, left, right and first-line
// indent (-100...100); h and a number: colour (0...7). Anything else is ignored, so ordinary CSS
// text reads harmlessly. Text may arrive in pieces.
class BookStylesheet {
 public:
  void Feed(std::u16string_view text);
  // Starts a new stylesheet text; styles already stored stay.
  void Reset();
  const ElementStyle* Find(std::u16string_view name) const;

 private:
  enum class State { Space, Name, Commands, Number };
  static constexpr std::size_t kMaxName = 127;

  void Command(char16_t c);
  void EndNumber();
  void Store();

  State state_ = State::Space;
  std::u16string name_;
  ElementStyle style_;
  char16_t numberCommand_ = 0;
  long number_ = 0;
  bool negative_ = false;
  std::vector<ElementStyle> styles_;
  std::unordered_map<std::u16string, std::size_t> names_;
};

}  // namespace tovin
