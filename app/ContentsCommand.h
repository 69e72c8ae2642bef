#pragma once

#include <functional>
#include <optional>

#include "app/DialogCommand.h"

namespace tovin {

class ContentsTree;
class ViewController;

// "Contents..." (32797, also the "Contents" key action): opens the dialog on the open book's
// headings, bookmarks and highlights and, on OK, applies the edits made in it and jumps to the
// chosen row (a body to its start, an entry or a highlight to its position, each recorded in the
// history). Cancel drops the edits. The frame asks it after the view.
//
// The dialog answers the data of the row chosen with OK (ContentsTree::kNoSelection when none
// was), or nothing on Cancel.
class ContentsCommand
    : public DialogCommand<std::function<std::optional<int>(ContentsTree& tree)>> {
 public:
  using RunDialog = std::function<std::optional<int>(ContentsTree& tree)>;
  using DialogCommand::DialogCommand;

  bool OnCommand(unsigned id) override;
  // Enabled while the book has at least one heading, bookmark or highlight.
  bool OnUpdateCommand(unsigned id, CommandState& state) override;
};

// What OK does with the chosen row's data.
void ApplyContentsChoice(ViewController& view, int data);

}  // namespace tovin
