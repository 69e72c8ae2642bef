/*
 * Moves a focus mark through the links and note marks of the page and opens the marked one. Tab
 * and Enter only queue a command, which comes back through OnCommand to do the work, while Escape
 * clears the mark at once. The focus is an index into the cached list of stops, so Forget has to
 * drop both together when the page changes.
 */
#include "view/LinkFocus.h"

#include "layout/CoordinateMapper.h"
#include "layout/PageScene.h"
#include "layout/TextFormatter.h"
#include "platform/VirtualKey.h"
#include "records/Book.h"
#include "resources/CommandIds.h"
#include "settings/Parameters.h"
#include "view/ClickActions.h"
#include "view/MouseInput.h"
#include "view/ReadingView.h"
#include "view/ViewHost.h"

namespace tovin {

bool LinkFocus::OnTab(bool backward, bool typing) {
  if (typing) return false;
  view_.Host().QueueCommand(backward ? command::kPreviousLink : command::kNextLink);
  return true;
}

bool LinkFocus::OnKey(std::uint32_t key) {
  if (!focused_) return false;
  if (key == vk::Enter) {
    view_.Host().QueueCommand(command::kOpenLink);
    return true;
  }
  if (key == vk::Escape) {
    SetFocus(std::nullopt);
    return true;
  }
  return false;
}

bool LinkFocus::OnCommand(unsigned id) {
  switch (id) {
    case command::kNextLink:
    case command::kPreviousLink:
      Move(id == command::kPreviousLink);
      return true;
    case command::kOpenLink:
      Open();
      return true;
    default:
      return false;
  }
}

void LinkFocus::Forget() {
  stops_.reset();
  focused_.reset();
  view_.MutableScene().focus = {};
}

// An empty list is cached as well, so a page without stops, or a view without a book, is not
// searched again until Forget.
const std::vector<LinkStop>& LinkFocus::Stops() const {
  if (!stops_) {
    Book* book = view_.GetDocument();
    const TextFormatter* formatter = view_.Formatter();
    stops_ = book && formatter
                 ? PageLinks(*book, *formatter, GetParameter(parameter::kNotePopups) != 0)
                 : std::vector<LinkStop>();
  }
  return *stops_;
}

void LinkFocus::Move(bool backward) {
  const std::size_t count = Stops().size();
  if (count == 0) {
    view_.Host().Beep();
    return;
  }
  if (!focused_)
    SetFocus(backward ? count - 1 : 0);
  else
    SetFocus(backward ? (*focused_ + count - 1) % count : (*focused_ + 1) % count);
}

void LinkFocus::SetFocus(std::optional<std::size_t> index) {
  PageScene& scene = view_.MutableScene();
  ViewHost& host = view_.Host();
  const auto repaint = [&] {
    if (focused_)
      for (const Rect& box : Stops()[*focused_].boxes)
        host.Invalidate(view_.Mapper().MapRect(box, scene.client));
  };
  // The first repaint runs while focused_ still names the old stop, so its boxes lose the mark;
  // the second covers the new stop's boxes.
  repaint();
  focused_ = index;
  scene.focus = focused_ ? Stops()[*focused_].mark : FocusMark{};
  repaint();
  if (focused_) host.LinkFocused();
}

void LinkFocus::Open() {
  if (!focused_) return;
  const LinkStop& stop = Stops()[*focused_];
  const Rect& box = stop.boxes.front();
  const Point middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  switch (stop.kind) {
    case LinkStop::Kind::Link: {
      // Copied because stop refers into the cached list, which Forget discards once the page
      // moves. The history entry comes before GoTo so that it holds the page being left.
      const FilePos target = stop.target;
      view_.PushHistory();
      view_.GoTo(target);
      break;
    }
    case LinkStop::Kind::Note:
      mouse_.ShowPopup(NoteText(*view_.GetDocument(), stop.target), middle, stop.target);
      break;
    case LinkStop::Kind::HighlightNote:
      mouse_.ShowPopup(stop.text, middle);
      break;
  }
}

}  // namespace tovin
