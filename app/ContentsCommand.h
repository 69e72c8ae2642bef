#pragma once

#include <functional>
#include <optional>

#include "view/CommandTarget.h"

namespace tovin {

class ContentsTree;
class ViewController;

// "Contents..." (32797, also the "Contents" key action): opens the dialog on the open book's
// headings and bookmarks and, on OK, applies the edits made in it and jumps to the chosen row
// (a body to its start, an entry to its position, each recorded in the history). Cancel drops
// the edits. The frame asks it after the view.
class ContentsCommand : public CommandTarget {
 public:
  // The dialog answers the data of the row chosen with OK (ContentsTree::kNoSelection when none
  // was), or nothing on Cancel.
  using RunDialog = std::function<std::optional<int>(ContentsTree& tree)>;

  ContentsCommand(std::function<ViewController*()> view, RunDialog run)
      : view_(std::move(view)), run_(std::move(run)) {}

  bool OnCommand(unsigned id) override;
  // Enabled while the book has at least one heading or bookmark.
  bool OnUpdateCommand(unsigned id, CommandState& state) override;

 private:
  std::function<ViewController*()> view_;
  RunDialog run_;
};

// What OK does with the chosen row's data.
void ApplyContentsChoice(ViewController& view, int data);

}  // namespace tovin
