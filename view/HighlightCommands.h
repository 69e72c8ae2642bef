#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FilePos.h"
#include "platform/Geometry.h"
#include "records/Highlight.h"
#include "view/ContextMenuWindow.h"
#include "view/Selection.h"

namespace tovin {

class Document;
class MouseInput;
class ReadingView;
struct CommandState;

// Shows a note for editing and answers the text on OK, nothing on Cancel.
using NoteDialog = std::function<std::optional<std::u16string>(std::u16string_view note)>;

// Where the selection ends: the position after its last character, in that character's
// paragraph.
FilePos SelectionEnd(const Selection& selection, Document& document);

// The highlights of the reading view: made from the selection through the context menu or the
// highlight actions, and offered again by a click inside one ("Edit note...", a colour, "Copy",
// "Remove highlight"); a click on a note's mark shows the note in the pop-up box. Every change
// is written to the book's record at once and repainted.
class HighlightCommands {
 public:
  HighlightCommands(ReadingView& view, MouseInput& mouse) : view_(view), mouse_(mouse) {}

  // What the selection's context menu offers after its own items.
  static std::vector<MenuItemText> SelectionItems();

  // A click on the page (window and page coordinates, what lies under it): true when it showed
  // a note or offered a highlight's menu.
  bool OnClick(Point window, Point page, const HitResult& hit);
  // A new button-down: the highlight a menu was offered for is no longer the one acted on.
  void Forget() { target_.reset(); }

  // The colours and "Remove highlight" for the highlight a click offered them for, else the
  // colours make a highlight of the selection; "Copy" copies that highlight's text.
  bool OnCommand(unsigned id);
  bool OnUpdateCommand(unsigned id, CommandState& state) const;
  // Goes to a highlight, recorded in the history, and shows its note; it becomes the current
  // place of the bookmark navigation.
  void Visit(const Highlight& highlight);
  // The start of the highlight visited last; none after a contents entry was.
  const std::optional<FilePos>& Current() const { return current_; }
  void ForgetCurrent() { current_.reset(); }

  // "Highlight with note..." and "Edit note...".
  void HighlightWithNote(const NoteDialog& runDialog);
  void EditNote(const NoteDialog& runDialog);

 private:
  std::optional<std::size_t> Target() const;
  bool AddFromSelection(HighlightColour colour, std::u16string note);
  bool ShowNoteAt(Point page);
  void Changed();

  ReadingView& view_;
  MouseInput& mouse_;
  // The identity of the highlight a click offered its menu for.
  std::optional<std::u16string> target_;
  std::optional<FilePos> current_;
};

}  // namespace tovin
