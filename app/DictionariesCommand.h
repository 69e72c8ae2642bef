#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "view/CommandTarget.h"

namespace tovin {

class DictionariesEditor;
class ViewController;

// "Configure..." (32790) of the Dictionaries menu: the "Dictionaries" dialog over the list in
// the setting; OK writes the edited list and tells the view, Cancel writes nothing. The frame
// asks it after the view.
class DictionariesCommand : public CommandTarget {
 public:
  // The dialog answers, on OK, the row selected when it closed (none when no row was), and
  // nothing on Cancel.
  using RunDialog =
      std::function<std::optional<std::optional<std::size_t>>(DictionariesEditor& editor)>;

  DictionariesCommand(std::function<ViewController*()> view, RunDialog run)
      : view_(std::move(view)), run_(std::move(run)) {}

  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(unsigned id, CommandState& state) override;

 private:
  std::function<ViewController*()> view_;
  RunDialog run_;
};

}  // namespace tovin
