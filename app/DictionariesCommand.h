#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "app/DialogCommand.h"

namespace tovin {

class DictionariesEditor;
class ViewController;

// "Configure..." (32790) of the Dictionaries menu: the "Dictionaries" dialog over the list in
// the setting; OK writes the edited list and tells the view, Cancel writes nothing. The frame
// asks it after the view.
//
// The dialog answers, on OK, the row selected when it closed (none when no row was), and nothing
// on Cancel.
class DictionariesCommand
    : public DialogCommand<
          std::function<std::optional<std::optional<std::size_t>>(DictionariesEditor& editor)>> {
 public:
  using RunDialog =
      std::function<std::optional<std::optional<std::size_t>>(DictionariesEditor& editor)>;
  using DialogCommand::DialogCommand;

  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(unsigned id, CommandState& state) override;
};

}  // namespace tovin
