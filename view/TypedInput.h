#pragma once

#include <string>
#include <string_view>

#include "view/KeyBindings.h"
#include "view/PageNavigator.h"

namespace tovin {

// What a typed string means.
enum class InputKind {
  InputNumber,   // digits, optionally ":" and more digits: not yet a command
  InputOther,    // anything else: a word to look up while the dictionary is shown
  InputLine,     // N "l": the paragraph that holds character N x 2048
  InputPercent,  // N "%" or "p": N percent into the book
  InputGo,       // N ":" M "g" or "=": paragraph N, offset M
};

struct TypedCommand {
  InputKind kind = InputKind::InputOther;
  int n = 0;  // the first number (kept at the largest int when longer)
  int m = 0;  // the number after ":" or ";", 0 when absent
};

// Parses a typed string: digits N, then optionally ":" or ";" and digits M, then one letter that
// names the command.
TypedCommand ParseTypedInput(std::u16string_view text);

// What typed input asks of the reading view besides its paragraphs and jumps: the box that shows
// the string, the command queue and the key table's rotation.
class TypedInputHost : public PageNavigator {
 public:
  // The dictionary article is on screen and the string is not a command: look it up there; when
  // found, go to it and remember it as the last looked-up word.
  virtual void LookUpTypedWord(std::u16string_view word) = 0;
  // Whether this string still fits the typed-input box.
  virtual bool InputBoxAccepts(std::u16string_view text) const = 0;
  // Shows the box with the current string and (re)starts its 2000 ms timer.
  virtual void ShowInputBox() = 0;
  virtual void HideInputBox() = 0;
  virtual void StopAutoscroll() = 0;
  // The rotation the arrow keys follow: the orientation when "RotateButtons" is on, else 0.
  virtual int KeyRotation() const = 0;
  virtual void QueueCommand(unsigned id) = 0;
  virtual unsigned LastQueuedCommand() const = 0;
};

// The string typed on the page and what each character does to it. The string survives the
// hiding of the box; Tab and every command that runs empty it.
class TypedInput {
 public:
  TypedInput(TypedInputHost& host, const KeyBindings& bindings)
      : host_(host), bindings_(bindings) {}
  explicit TypedInput(TypedInputHost& host) : TypedInput(host, KeyBindings::Table()) {}

  // A character message from the view; autoRepeat when it comes from a held key.
  void OnChar(char16_t ch, bool autoRepeat);
  // Enter on a typed number: the jump "g" would make. Answers whether the string was a number.
  bool CompleteNumber();

  const std::u16string& Text() const { return text_; }

 private:
  // Answers false when the character ends the handling (a command was queued, or it is ignored).
  bool Edit(char16_t ch, bool autoRepeat);
  bool Append(char16_t ch);
  void Interpret(const TypedCommand& command);

  TypedInputHost& host_;
  const KeyBindings& bindings_;
  std::u16string text_;
};

}  // namespace tovin
