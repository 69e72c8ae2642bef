/*
 * Turns presses, moves and releases of the button into a selection, a context menu or a click, and
 * shows notes in a pop-up box. A press sets the anchor, moves select from it to the current point,
 * and the release runs the menu when characters are selected, or Click when nothing was dragged.
 * Window points are mapped back to page coordinates before they meet the layout, and page
 * rectangles are mapped forward to be invalidated. The box itself lives in the view's PageScene
 * and its link in noteLink_, so ShowPopup and HidePopup change the two together.
 */
#include "view/MouseInput.h"

#include <cstdlib>
#include <vector>

#include "layout/CoordinateMapper.h"
#include "layout/DrawContext.h"
#include "layout/LineOrder.h"
#include "layout/PageRenderer.h"
#include "layout/PageScene.h"
#include "layout/TextFormatter.h"
#include "platform/VirtualKey.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "resources/CommandIds.h"
#include "settings/Parameters.h"
#include "view/ClickActions.h"
#include "view/ContextMenuWindow.h"
#include "view/HighlightCommands.h"
#include "view/PointerInput.h"
#include "view/PopupBox.h"
#include "view/ReadingView.h"
#include "view/ViewHost.h"

namespace tovin {

namespace {

constexpr int kDragDistance = 4;

// Where a position of the page is drawn: the left of its character and the top of its line.
std::optional<Point> PointOf(const TextFormatter& formatter, const FilePos& pos) {
  for (int column = 0; column < formatter.ColumnCount(); ++column) {
    for (const LineRecord& line : formatter.ColumnLines(column)) {
      const FilePos& at = line.position;
      // An offset just past a line belongs to the next one, except on a paragraph's last line,
      // which takes any later offset. With a line at offset 40 of length 20, offset 60 matches
      // here only under LineLast.
      if (at.body == pos.body && at.para == pos.para && pos.offset >= at.offset &&
          (pos.offset < at.offset + line.length || (line.flags & LineLast))) {
        const int x = column * formatter.ColumnWidth() + formatter.Margin() + line.x +
                      CaretX(line, pos.offset - at.offset);
        return Point{x, line.y};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

void MouseInput::Reset() {
  selection_.Clear();
  tracking_ = false;
  dragged_ = false;
  noteLink_.reset();
}

void MouseInput::SetSelection(const FilePos& start, int length) {
  TextFormatter* formatter = view_.Formatter();
  if (!formatter) return;
  const PageScene& scene = view_.MutableScene();
  // The bands Set returns are in page coordinates, so each is mapped before the window is asked to
  // repaint it.
  for (const Rect& band : selection_.Set(*formatter, start, length))
    view_.Host().Invalidate(view_.Mapper().MapRect(band, scene.client));
}

std::optional<std::u16string> MouseInput::SelectionText() const {
  Book* book = view_.GetDocument();
  return book ? selection_.Text(*book) : std::nullopt;
}

void MouseInput::Copy() {
  Book* book = view_.GetDocument();
  if (!book) return;
  if (auto text = selection_.Text(*book, u"\n")) view_.Host().SetClipboardText(*text);
}

void MouseInput::UpdateSelection() {
  TextFormatter* formatter = view_.Formatter();
  if (!formatter) return;
  const CoordinateMapper& mapper = view_.Mapper();
  const Rect& client = view_.MutableScene().client;
  // Both ends are hit-tested again on each call, since only window points are kept between events.
  const HitResult anchor = HitTest(*formatter, mapper.MapPointBack(anchor_, client));
  const HitResult current = HitTest(*formatter, mapper.MapPointBack(current_, client));
  const int d = formatter->CharDistance(current.pos, anchor.pos);
  // The selection needs its earlier end and a length that is not negative: a distance of -7
  // selects 7 characters from the current position, 7 selects 7 from the anchor.
  if (d < 0)
    SetSelection(current.pos, -d);
  else
    SetSelection(anchor.pos, d);
  // Exactly 4 pixels still counts as a click. The flag is not cleared when the pointer comes back,
  // so a drag that returns to its anchor does not become a click.
  if (std::abs(current_.x - anchor_.x) > kDragDistance ||
      std::abs(current_.y - anchor_.y) > kDragDistance)
    dragged_ = true;
}

void MouseInput::OnButtonDown(Point window) {
  view_.StopAutoscroll();
  view_.Highlighter().Forget();
  anchor_ = previous_ = current_ = window;
  tracking_ = true;
  // Read before UpdateSelection, which empties the old selection because anchor and current point
  // coincide. A press over a selection thus only removes it, and its release turns no page.
  dragged_ = selection_.Length() > 0;
  UpdateSelection();
}

void MouseInput::OnMouseMove(Point window) {
  if (!tracking_) return;
  current_ = window;
  UpdateSelection();
  previous_ = window;
}

void MouseInput::OnButtonUp(Point window) {
  view_.StopAutoscroll();
  if (!tracking_) return;
  current_ = window;
  UpdateSelection();
  // Cleared before the menu or the click runs, so that a move arriving meanwhile cannot alter the
  // selection.
  tracking_ = false;
  if (selection_.Length() > 0)
    RunContextMenu(window);
  else if (!dragged_)
    Click(window);
}

void MouseInput::Click(Point window) {
  const PageScene& scene = view_.MutableScene();
  const Point page = view_.Mapper().MapPointBack(window, scene.client);
  // An open box takes the click whole: inside a note with a link it follows the link, anywhere
  // else it closes the box, and the page beneath does not react.
  if (scene.popupVisible) {
    const Rect& box = scene.popupBox;
    const bool inside =
        page.x >= box.left && page.x < box.right && page.y >= box.top && page.y < box.bottom;
    if (noteLink_ && inside)
      FollowNote();
    else
      HidePopup();
    return;
  }
  Book* book = view_.GetDocument();
  TextFormatter* formatter = view_.Formatter();
  // The bottom strip skips the hit test and goes straight to ClickPage; with a client height of
  // 600 that is y from 590 to 599.
  if (book && formatter && !InProgressStrip(page.y, scene.geometry.clientHeight)) {
    const bool notePopups = GetParameter(parameter::kNotePopups) != 0;
    const HitResult hit = HitTest(*formatter, page);
    // Highlights come before links and words; true means the click is used up.
    if (view_.Highlighter().OnClick(window, page, hit)) return;
    const ClickAction action = ActionForClick(*book, hit, notePopups, view_.DictionarySelected());
    switch (action.kind) {
      // Leaves the switch without returning, so a click that hits nothing of use reaches ClickPage
      // below.
      case ClickAction::Kind::None:
        break;
      case ClickAction::Kind::BookmarkNote:
        ShowPopup(action.text, page);
        return;
      case ClickAction::Kind::NotePopup:
        ShowPopup(action.text, page, action.target);
        return;
      case ClickAction::Kind::FollowLink:
        // Pushed before the jump, while the view still stands at the place being left.
        view_.PushHistory();
        view_.GoTo(action.target);
        return;
      case ClickAction::Kind::Beep:
        view_.Host().Beep();
        return;
      case ClickAction::Kind::LookUp:
        view_.LookUp(action.text);
        return;
    }
  }
  view_.ClickPage(page);
}

void MouseInput::RunContextMenu(Point window) {
  std::vector<MenuItemText> items{{u"Copy", command::kCopy},
                                  {u"Add bookmark...", command::kAddBookmark}};
  // The dictionary article has body -1, so highlight commands are offered for text of the book
  // alone.
  if (selection_.Start().body >= 0)
    for (MenuItemText& item : HighlightCommands::SelectionItems()) items.push_back(std::move(item));
  if (view_.DictionarySelected())
    items.push_back({u"Lookup in dictionary...", action::kLookUpSelection});
  RunMenu(std::move(items), window);
}

unsigned MouseInput::RunMenu(std::vector<MenuItemText> items, Point window) {
  ContextMenuWindow menu(std::move(items), view_.Mapper().Orientation());
  ViewHost& host = view_.Host();
  const Rect& client = view_.MutableScene().client;
  {
    // Place relies on the measured size, so measuring comes first; the block ends the drawing
    // context before the menu runs.
    DrawContext dc(host.MeasuringSurface(), view_.Cache());
    menu.Measure(dc, client);
  }
  const unsigned chosen = host.RunContextMenu(menu, menu.Place(window, client));
  // Zero means nothing was chosen, and nothing is queued.
  if (chosen) host.QueueCommand(chosen);
  return chosen;
}

void MouseInput::ShowPopup(std::u16string_view text, Point page, std::optional<FilePos> link) {
  TextFormatter* formatter = view_.Formatter();
  if (!formatter) return;
  PageScene& scene = view_.MutableScene();
  const CoordinateMapper& mapper = view_.Mapper();
  ViewHost& host = view_.Host();
  // The old box must be invalidated before its rectangle is overwritten, or its remains would stay
  // on screen where the new box does not cover them.
  if (scene.popupVisible) host.Invalidate(mapper.MapRect(scene.popupBox, scene.client));
  PopupLayout layout = [&] {
    DrawContext dc(host.MeasuringSurface(), view_.Cache());
    return LayoutPopup(dc, *formatter, scene.geometry, text, page);
  }();
  scene.popupBox = layout.box;
  scene.popupLines = std::move(layout.lines);
  scene.popupVisible = true;
  // Assigned even when empty, so a bookmark's note does not inherit the link of the box it
  // replaces.
  noteLink_ = link;
  host.PaintNow(mapper.MapRect(scene.popupBox, scene.client), [&](DrawingSurface& surface) {
    DrawContext dc(surface, view_.Cache());
    view_.Renderer().PaintPopupBox(dc, scene.popupBox, scene.popupBox, scene.popupLines);
    dc.Close();
  });
  host.PopupShown();
}

void MouseInput::HidePopup() {
  // Dropped even when no box is visible, so no stale link outlives its box.
  noteLink_.reset();
  PageScene& scene = view_.MutableScene();
  if (!scene.popupVisible) return;
  scene.popupVisible = false;
  view_.Host().Invalidate(view_.Mapper().MapRect(scene.popupBox, scene.client));
}

void MouseInput::FollowNote() {
  // Copied because HidePopup resets noteLink_. Callers check beforehand that it holds a value.
  const FilePos target = *noteLink_;
  HidePopup();
  view_.PushHistory();
  view_.GoTo(target);
}

bool MouseInput::OnKey(std::uint32_t key) {
  if (!view_.MutableScene().popupVisible || !noteLink_) return false;
  if (key == vk::Enter) {
    FollowNote();
    return true;
  }
  // The note closes, but false leaves the key to the caller for its usual action.
  HidePopup();
  return false;
}

void MouseInput::ShowEntryNote(int index) {
  Book* book = view_.GetDocument();
  TextFormatter* formatter = view_.Formatter();
  if (!book || !formatter) return;
  const BookState& state = book->State();
  // The range is tested first, since the entry may be read only for a valid index.
  if (index < 0 || index >= state.EntryCount() || !state.Entry(index).IsBookmark()) return;
  ShowNoteAt(state.Entry(index).pos, state.EntryText(index, book));
}

void MouseInput::ShowNoteAt(const FilePos& pos, std::u16string_view text) {
  TextFormatter* formatter = view_.Formatter();
  // The page is half open: a position equal to PageEnd belongs to the next page and shows nothing.
  if (!formatter || pos < formatter->PageStart() || !(pos < formatter->PageEnd())) return;
  if (const std::optional<Point> at = PointOf(*formatter, pos)) ShowPopup(text, *at);
}

}  // namespace tovin
