#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FilePos.h"
#include "platform/Geometry.h"
#include "view/ContextMenuWindow.h"
#include "view/Selection.h"

namespace tovin {

class ReadingView;

// The left button on the page: a drag selects and ends with the context menu, a click without
// a selection follows a bookmark note, a link or a word before it turns the page. It also keeps
// the selection and the pop-up box that shows notes. Points are window coordinates.
class MouseInput {
 public:
  explicit MouseInput(ReadingView& view) : view_(view) {}

  // A new book: nothing selected, nothing tracked.
  void Reset();

  void OnButtonDown(Point window);
  void OnMouseMove(Point window);
  void OnButtonUp(Point window);
  // A key while the pop-up box is shown: Escape closes it, Enter follows a note's link or closes
  // a box that leads nowhere (true, the key is taken); any other key only closes a note's box.
  bool OnKey(std::uint32_t key);

  void SetSelection(const FilePos& start, int length);
  const Selection& GetSelection() const { return selection_; }
  std::optional<std::u16string> SelectionText() const;
  // "Copy": the selected text to the clipboard.
  void Copy();

  // The box with text centred on a page point; link, for a note, is where following it leads.
  void ShowPopup(std::u16string_view text, Point page, std::optional<FilePos> link = {});
  void HidePopup();
  // The view's context menu at a window point; the command chosen is queued and answered, 0
  // when none was.
  unsigned RunMenu(std::vector<MenuItemText> items, Point window);
  // A note shown at the place of pos when that is on this page.
  void ShowNoteAt(const FilePos& pos, std::u16string_view text);
  // The note of entry index of the book's contents when it is a bookmark on this page.
  void ShowEntryNote(int index);

 private:
  void UpdateSelection();
  void Click(Point window);
  void RunContextMenu(Point window);
  void FollowNote();

  ReadingView& view_;
  Selection selection_;
  Point anchor_;
  Point previous_;
  Point current_;
  bool tracking_ = false;
  // Moved more than 4 pixels from where the button went down, or pressed on a selection.
  bool dragged_ = false;
  std::optional<FilePos> noteLink_;
};

}  // namespace tovin
