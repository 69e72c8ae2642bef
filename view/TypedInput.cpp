/*
 * Collects the characters typed on the page into a string and runs it as soon as it forms a
 * command. OnChar lets Edit change the string, ParseTypedInput classifies the result, and
 * Interpret either shows the box and waits for more or jumps and empties the string. Some keys act
 * as commands of their own while the string is empty.
 */
#include "view/TypedInput.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/VirtualKey.h"
#include "resources/CommandIds.h"

namespace tovin {

namespace {

constexpr std::int64_t kLineCharacters = 2048;

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// Reads the digits at `at`; answers whether there were any. Long numbers stay at INT_MAX.
bool ReadDigits(std::u16string_view text, std::size_t& at, int& value) {
  std::size_t start = at;
  std::int64_t number = 0;
  // Capping after each digit keeps the 64-bit product from overflowing however long the input is:
  // 2147483648 becomes 2147483647.
  for (; at < text.size() && IsDigit(text[at]); ++at)
    number = std::min<std::int64_t>(number * 10 + (text[at] - u'0'), INT_MAX);
  value = static_cast<int>(number);
  return at > start;
}

std::optional<InputKind> CommandLetter(char16_t ch) {
  switch (ch) {
    case u'l':
    case u'L':
      return InputKind::InputLine;
    case u'p':
    case u'P':
    case u'%':
      return InputKind::InputPercent;
    case u'=':
    case u'g':
    case u'G':
      return InputKind::InputGo;
    default:
      return std::nullopt;
  }
}

}  // namespace

TypedCommand ParseTypedInput(std::u16string_view text) {
  TypedCommand command;
  std::size_t at = 0;
  if (!ReadDigits(text, at, command.n)) return command;
  command.kind = InputKind::InputNumber;
  if (at == text.size()) return command;
  if (text[at] == u':' || text[at] == u';') {
    ++at;
    ReadDigits(text, at, command.m);
    if (at == text.size()) return command;
  }
  std::optional<InputKind> kind = CommandLetter(text[at]);
  // The letter must be the last character: "12:5g" is InputGo, while "12gx" is InputOther.
  command.kind = (kind && at + 1 == text.size()) ? *kind : InputKind::InputOther;
  return command;
}

void TypedInput::OnChar(char16_t ch, bool autoRepeat) {
  if (!Edit(ch, autoRepeat)) return;
  host_.StopAutoscroll();
  if (text_.empty()) {
    host_.HideInputBox();
    return;
  }
  Interpret(ParseTypedInput(text_));
}

bool TypedInput::CompleteNumber() {
  TypedCommand command = ParseTypedInput(text_);
  if (command.kind != InputKind::InputNumber) return false;
  // Typing "12" and completing it runs as "12g" would, with offset 0.
  command.kind = InputKind::InputGo;
  host_.StopAutoscroll();
  Interpret(command);
  return true;
}

bool TypedInput::Edit(char16_t ch, bool autoRepeat) {
  switch (ch) {
    case u'\b':
      if (text_.empty()) {
        host_.QueueCommand(command::kBack);
        return false;
      }
      text_.pop_back();
      return true;
    case u'\t':
      text_.clear();
      return true;
    case u' ':
      if (text_.empty()) {
        // With nothing typed, Space is a key like any other.
        std::optional<unsigned> command = bindings_.CommandForKey(vk::Space, host_.KeyRotation());
        // Answering true for an unbound Space lets OnChar go on with the empty string, which stops
        // autoscroll and hides the box.
        if (!command) return true;
        // A held key does not queue its command again while that command is still the last one
        // queued.
        if (!(autoRepeat && host_.LastQueuedCommand() == *command)) host_.QueueCommand(*command);
        return false;
      }
      return Append(ch);
    case u'/':
      if (text_.empty()) {
        host_.QueueCommand(command::kFind);
        return false;
      }
      return Append(ch);
    default:
      if (ch < u' ') return false;
      return Append(ch);
  }
}

bool TypedInput::Append(char16_t ch) {
  std::u16string longer = text_ + ch;
  // The string is replaced only when the longer one fits, so a refused character leaves it
  // unchanged and OnChar stops there.
  if (!host_.InputBoxAccepts(longer)) return false;
  text_ = std::move(longer);
  return true;
}

void TypedInput::Interpret(const TypedCommand& command) {
  int body = host_.PageBody();
  switch (command.kind) {
    case InputKind::InputNumber:
    case InputKind::InputOther:
      if (command.kind == InputKind::InputOther && body == -1) host_.LookUpTypedWord(text_);
      host_.ShowInputBox();
      return;
    case InputKind::InputGo: {
      host_.PushHistory();
      int paragraph = command.n;
      int offset = command.m;
      // An offset at or past the paragraph's length means the start of the next one: if paragraph
      // 7 has 30 characters, "7:30g" goes to paragraph 8, offset 0. INT_MAX is left alone because
      // adding 1 would overflow.
      if (offset >= host_.ParagraphLength(body, paragraph)) {
        if (paragraph < INT_MAX) ++paragraph;
        offset = 0;
      }
      host_.GoTo(paragraph, offset, body);
      break;
    }
    case InputKind::InputPercent:
      JumpToPercent(host_, command.n);
      break;
    case InputKind::InputLine: {
      // The constant makes the product 64 bits wide, so it can be capped before it is narrowed to
      // int: "3l" gives position 6144.
      std::int64_t position = std::min<std::int64_t>(command.n * kLineCharacters, INT_MAX);
      host_.GoTo(host_.ParagraphAt(body, static_cast<int>(position)), 0, body);
      break;
    }
  }
  // Unfinished numbers and other strings returned above and keep their text for further typing;
  // the kinds that jump arrive here.
  text_.clear();
  host_.HideInputBox();
}

}  // namespace tovin
