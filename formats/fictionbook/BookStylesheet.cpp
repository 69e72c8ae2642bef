/*
 * Parses the stylesheet one character at a time, so text may be split anywhere between calls of
 * Feed. The state, the name, the style being built and the number being read are kept in members
 * until a ";" stores the finished style and starts over with the next name. Find then looks among
 * the stored styles.
 */
#include "formats/fictionbook/BookStylesheet.h"

#include <algorithm>

namespace tovin {

void BookStylesheet::Reset() {
  state_ = State::Space;
  name_.clear();
  style_ = ElementStyle{};
}

void BookStylesheet::Feed(std::u16string_view text) {
  for (char16_t c : text) {
    switch (state_) {
      case State::Space:
        if (c <= 0x20) break;
        state_ = State::Name;
        // The first visible character already belongs to the name.
        [[fallthrough]];
      case State::Name:
        if (c <= 0x20) {
          state_ = State::Commands;
        } else if (name_.size() < kMaxName) {
          name_ += c;
        }
        break;
      case State::Number:
        if ((c >= u'0' && c <= u'9') || c == u'-') {
          // A minus counts wherever it stands in the number. Digits are dropped once number_
          // reaches 1000, so it never exceeds 9999 and cannot overflow before EndNumber clamps it.
          if (c == u'-')
            negative_ = true;
          else if (number_ < 1000)
            number_ = number_ * 10 + (c - u'0');
          break;
        }
        // The character that ends a number is itself a command: in "S20b;" the b sets size 20 and
        // then turns bold on.
        EndNumber();
        [[fallthrough]];
      case State::Commands:
        Command(c);
        break;
    }
  }
}

void BookStylesheet::Command(char16_t c) {
  switch (c) {
    case u'b':
      style_.bold = 1;
      break;
    case u'B':
      style_.bold = 0;
      break;
    case u'i':
      style_.italic = 1;
      break;
    case u'I':
      style_.italic = 0;
      break;
    case u'u':
      style_.underline = 1;
      break;
    case u'U':
      style_.underline = 0;
      break;
    case u'l':
      style_.align = 0;
      break;
    case u'r':
      style_.align = 1;
      break;
    case u'c':
      style_.align = 2;
      break;
    case u'j':
      style_.align = 4;
      break;
    case u'S':
    case u'L':
    case u'R':
    case u'F':
    case u'h':
      numberCommand_ = c;
      number_ = 0;
      negative_ = false;
      state_ = State::Number;
      break;
    case u';':
      Store();
      break;
    default:
      break;
  }
}

void BookStylesheet::EndNumber() {
  state_ = State::Commands;
  int value = static_cast<int>(negative_ ? -number_ : number_);
  if (numberCommand_ == u'h') {
    style_.colour = static_cast<std::uint8_t>(std::clamp(value, 0, 7));
    return;
  }
  value = std::clamp(value, -100, 100);
  switch (numberCommand_) {
    case u'S':
      style_.size = static_cast<std::int8_t>(value);
      break;
    case u'L':
      style_.leftIndent = value;
      break;
    case u'R':
      style_.rightIndent = value;
      break;
    case u'F':
      style_.firstIndent = value;
      break;
    default:
      break;
  }
}

void BookStylesheet::Store() {
  style_.name = name_;
  // A name defined twice leads to its latest style; the earlier one stays in styles_, since names_
  // holds indexes into it.
  names_[name_] = styles_.size();
  styles_.push_back(style_);
  Reset();
}

// The pointer goes into styles_ and may dangle once another style is stored, so use it before
// feeding more text.
const ElementStyle* BookStylesheet::Find(std::u16string_view name) const {
  auto found = names_.find(std::u16string(name));
  return found == names_.end() ? nullptr : &styles_[found->second];
}

}  // namespace tovin
