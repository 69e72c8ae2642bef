#pragma once

#include <functional>
#include <string>

#include "view/TextSearch.h"

namespace tovin {

class MouseInput;
class ReadingView;

// "Find..." and "Find next" on the reading view: the dialog's presets, a search step that shows
// and selects its match (with a history entry when the match is on another page) or beeps.
class FindCommands {
 public:
  FindCommands(ReadingView& view, MouseInput& mouse) : view_(view), mouse_(mouse) {}

  // A new book: "Find next" has nothing to continue.
  void Reset();
  // "Find...": runDialog shows the text and the flag, may edit them, and answers true for
  // "Find Next". The text is the selection when there is one, else the last pattern.
  void Find(const std::function<bool(std::u16string& text, bool& matchCase)>& runDialog);
  void Step();
  void FindNext();
  bool CanFindNext() const;
  const TextSearch& Search() const { return search_; }

 private:
  ReadingView& view_;
  MouseInput& mouse_;
  TextSearch search_;
};

}  // namespace tovin
