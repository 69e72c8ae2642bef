/*
 * Keeps a flat list of items whose levels make it a tree, and works out which rows show, which is
 * current and how far the list is scrolled. visible_ holds the indices of the shown items in
 * ascending order, which the binary searches rely on. AddItem and Sort leave it stale, so Rebuild
 * must follow them before rows are used. Keys and clicks change the current item or the tree and
 * return a Change that says what to repaint.
 */
#include "app/ListBoxModel.h"

#include <algorithm>
#include <new>

#include "core/TextHelpers.h"
#include "platform/UserLocale.h"

namespace tovin {

namespace {

// The item array grows by its own size, within these bounds.
constexpr std::size_t kMinGrowth = 16;
constexpr std::size_t kMaxGrowth = 4096;

}  // namespace

bool ListBoxModel::AddItem(std::optional<std::u16string_view> text,
                           std::optional<std::u16string_view> text2, int image, int level,
                           int data) {
  try {
    // A full list of 100 asks for room for 200, one of 10000 for 14096, and an empty one for 16.
    if (items_.size() == items_.capacity())
      items_.reserve(items_.size() + std::clamp(items_.size(), kMinGrowth, kMaxGrowth));
    ListBoxItem item;
    if (text) item.text.emplace(*text);
    if (text2) item.text2.emplace(*text2);
    item.image = image;
    item.level = level;
    item.data = data;
    // The finished item goes in last, so when memory runs out the list still holds what it did
    // before.
    items_.push_back(std::move(item));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void ListBoxModel::Clear() {
  items_.clear();
  visible_.clear();
  current_ = -1;
  scroll_ = 0;
}

// Makes each sort key once, ahead of the sort, instead of in every comparison, and moves the items
// out and back rather than copying them.
void ListBoxModel::Sort() {
  struct Keyed {
    std::string key;
    bool empty;
    ListBoxItem item;
  };
  const std::uint32_t lcid = UserLocale::Default().lcid;
  std::vector<Keyed> keyed;
  keyed.reserve(items_.size());
  for (ListBoxItem& item : items_) {
    const bool empty = !item.text || item.text->empty();
    // Values in braces are evaluated from left to right, so the key is made from the text before
    // the item is moved away.
    keyed.push_back({empty ? std::string() : SortKey(lcid, *item.text), empty, std::move(item)});
  }
  // The stable sort keeps items with equal data and text in the order they had.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.item.data != b.item.data) return a.item.data < b.item.data;
    if (a.empty != b.empty) return a.empty;
    return a.key < b.key;
  });
  for (std::size_t k = 0; k < keyed.size(); ++k) items_[k] = std::move(keyed[k].item);
}

void ListBoxModel::Rebuild() {
  visible_.clear();
  visible_.reserve(items_.size());
  for (std::size_t k = 0; k < items_.size(); ++k) {
    const ListBoxItem& item = items_[k];
    if (!visible_.empty() && item.level > items_[Index(visible_.back())].level) treeFlag_ = true;
    visible_.push_back(static_cast<int>(k));
    if (!item.collapsed) continue;
    // Skips all that lies under a collapsed item: with levels 0, 1, 2, 1, 0 and the first
    // collapsed, items 0 and 4 are shown.
    while (k + 1 < items_.size() && items_[k + 1].level > item.level) {
      treeFlag_ = true;
      ++k;
    }
  }
  // Fewer rows may leave the old position past the new end, so it is limited again.
  ScrollTo(scroll_);
}

void ListBoxModel::CollapseToLevel(int n) {
  // With n at 1, items of level 0 are expanded and the others collapsed, so levels 0 and 1 show.
  for (ListBoxItem& item : items_) item.collapsed = n >= 0 && item.level >= n;
  Rebuild();
}

std::optional<std::u16string> ListBoxModel::ItemText(int index) const {
  if (!Valid(index)) return std::nullopt;
  return items_[Index(index)].text;
}

// The index must be valid; it is not checked here. The fetched text is stored in the item, an
// empty one when there is no callback, so it is asked for once. The callback must not add or
// remove items, since a reference into items_ is held across the call.
const std::u16string& ListBoxModel::Text(int index, int column) {
  ListBoxItem& item = items_[Index(index)];
  std::optional<std::u16string>& text = column == 0 ? item.text : item.text2;
  if (!text) text = callback_ ? callback_(column, index, item.data) : std::u16string();
  return *text;
}

bool ListBoxModel::HasChildren(int index) const {
  // Children directly follow their parent, so the next item's level is enough to tell.
  return Valid(index) && Valid(index + 1) &&
         items_[Index(index + 1)].level > items_[Index(index)].level;
}

void ListBoxModel::ExpandAncestors(int index) {
  int level = items_[Index(index)].level;
  bool changed = false;
  for (int k = index - 1; k >= 0; --k) {
    ListBoxItem& item = items_[Index(k)];
    // Only an item of a smaller level than the last ancestor found is the next ancestor; siblings
    // and their descendants are passed over.
    if (item.level >= level) continue;
    level = item.level;
    if (item.collapsed) changed = true;
    item.collapsed = false;
  }
  if (changed) Rebuild();
}

bool ListBoxModel::SetCurrentItem(int index) {
  if (!Valid(index) || index == current_) return false;
  if (VisibleRowOf(index) < 0) ExpandAncestors(index);
  current_ = index;
  return true;
}

int ListBoxModel::VisibleRowOf(int index) const {
  auto at = std::lower_bound(visible_.begin(), visible_.end(), index);
  return at != visible_.end() && *at == index ? static_cast<int>(at - visible_.begin()) : -1;
}

// Counts whole rows, and at least one when the window is lower than a row.
int ListBoxModel::RowsPerPage() const { return std::max(1, clientHeight_ / rowHeight_); }

bool ListBoxModel::EnsureVisible(int index, bool centre) {
  if (!Valid(index)) return false;
  if (VisibleRowOf(index) < 0) ExpandAncestors(index);
  const int row = VisibleRowOf(index);
  if (row < 0) return false;
  const int top = row * rowHeight_;
  // Half a page is left above: row 20 with 9 rows to a page puts row 16 at the top.
  if (centre) return ScrollTo(rowHeight_ * (row - RowsPerPage() / 2));
  if (top >= scroll_ && top + rowHeight_ <= scroll_ + clientHeight_) return false;
  // Scrolls no further than needed. With rows of 26 and a height of 100, row 5 below the window
  // has its top at 130 and gives 56, which puts its lower edge at the bottom.
  return ScrollTo(top < scroll_ ? top : top + rowHeight_ - clientHeight_);
}

void ListBoxModel::SetItemText(int index, std::u16string_view text) {
  if (Valid(index)) items_[Index(index)].text.emplace(text);
}

void ListBoxModel::DeleteItem(int index) {
  if (!Valid(index)) return;
  items_.erase(items_.begin() + index);
  // Deleting the only item makes this -1, no current item, which EnsureVisible ignores.
  if (current_ >= ItemCount()) current_ = ItemCount() - 1;
  Rebuild();
  EnsureVisible(current_, false);
}

int ListBoxModel::MaxScroll() const {
  return std::max(0, VisibleCount() * rowHeight_ - clientHeight_);
}

int ListBoxModel::ScrollRange() const {
  // The end is the last pixel, not the height: 10 rows of 26 give 259. With a page of 100 the
  // furthest position is 259 - 100 + 1 = 160, the same as MaxScroll.
  const int range = VisibleCount() * rowHeight_ - 1;
  return range < clientHeight_ ? 0 : range;
}

int ListBoxModel::ScrollPage() const { return ScrollRange() == 0 ? 0 : clientHeight_; }

bool ListBoxModel::ScrollTo(int position) {
  position = std::clamp(position, 0, MaxScroll());
  if (position == scroll_) return false;
  scroll_ = position;
  return true;
}

bool ListBoxModel::ScrollBy(ScrollAction action, int tracked) {
  switch (action) {
    case ScrollAction::LineUp:
      return ScrollTo(scroll_ - rowHeight_);
    case ScrollAction::LineDown:
      return ScrollTo(scroll_ + rowHeight_);
    case ScrollAction::PageUp:
      return ScrollTo(scroll_ - clientHeight_);
    case ScrollAction::PageDown:
      return ScrollTo(scroll_ + clientHeight_);
    case ScrollAction::Top:
      return ScrollTo(0);
    case ScrollAction::Bottom:
      return ScrollTo(MaxScroll());
    case ScrollAction::Track:
      return tracked >= 0 && ScrollTo(tracked);
  }
  return false;
}

bool ListBoxModel::Wheel(int delta, int lines) {
  // A positive delta scrolls up: 120 with 3 lines and rows of 26 moves 78 pixels. Multiplying
  // before dividing lets part of a notch count, so a delta of 40 moves 26.
  return ScrollTo(scroll_ - rowHeight_ * delta * lines / 120);
}

int ListBoxModel::HitTest(int y) const {
  // Division rounds toward zero, so without this test a point just above the first row would count
  // as row 0.
  if (y + scroll_ < 0) return -1;
  const int row = (y + scroll_) / rowHeight_;
  return row < VisibleCount() ? row : -1;
}

ListBoxModel::Change ListBoxModel::MoveToRow(int row) {
  Change change;
  if (visible_.empty()) return change;
  // Callers may pass a row past either end; it is limited to the first or last.
  row = std::clamp(row, 0, VisibleCount() - 1);
  const int item = VisibleItem(row);
  if (item == current_) return change;
  const int top = RowTop(row);
  // A row that is not wholly in view needs a scroll, which moves every row, so all is repainted;
  // otherwise only the old and new rows are.
  if (top < 0 || top + rowHeight_ > clientHeight_) {
    current_ = item;
    change.all = true;
    change.scrolled = ScrollTo(top < 0 ? row * rowHeight_ : (row + 1) * rowHeight_ - clientHeight_);
    return change;
  }
  change.oldItem = current_;
  change.newItem = item;
  SetCurrentItem(item);
  return change;
}

ListBoxModel::Change ListBoxModel::OnKey(Key key) {
  // A current item hidden under a collapsed one moves from where it would be.
  const auto at = std::lower_bound(visible_.begin(), visible_.end(), current_);
  const int row = current_ < 0 ? -1 : static_cast<int>(at - visible_.begin());
  const bool shown = row >= 0 && row < VisibleCount() && VisibleItem(row) == current_;
  // Rounds up, unlike RowsPerPage: a height of 100 with rows of 26 gives 4 here and 3 there.
  const int pageRows = std::max(1, (clientHeight_ + rowHeight_ - 1) / rowHeight_);
  switch (key) {
    case Key::Up:
      return MoveToRow(row < 0 ? 0 : row - 1);
    case Key::Down:
      // For a hidden current item, row is already the next shown one, so nothing is added. With
      // items 0 and 4 shown and item 2 current, row is 1: Down goes to item 4 and Up to item 0.
      return MoveToRow(shown ? row + 1 : std::max(row, 0));
    case Key::PageUp:
      return MoveToRow(row - pageRows);
    case Key::PageDown:
      return MoveToRow(row < 0 ? pageRows - 1 : row + pageRows);
    case Key::Home:
      return MoveToRow(0);
    case Key::End:
      return MoveToRow(VisibleCount() - 1);
    case Key::Collapse:
    case Key::Expand: {
      Change change;
      // HasChildren is also false for a current_ of -1, so the item below is always a valid one.
      if (!treeFlag_ || !HasChildren(current_)) return change;
      ListBoxItem& item = items_[Index(current_)];
      const bool collapse = key == Key::Collapse;
      if (item.collapsed == collapse) return change;
      item.collapsed = collapse;
      Rebuild();
      change.all = true;
      return change;
    }
  }
  return {};
}

ListBoxModel::Change ListBoxModel::Press(int x, int y, int glyphWidth) {
  Change change;
  const int row = HitTest(y);
  if (row < 0) return change;
  const int item = VisibleItem(row);
  // Must be read before SetCurrentItem overwrites it.
  change.oldItem = current_;
  change.newItem = item;
  SetCurrentItem(item);
  // The area that toggles an item widens with its level: a glyph 10 wide at level 2 takes clicks
  // with x below 20. Further right a click only selects.
  if (treeFlag_ && glyphWidth > 0 && HasChildren(item) &&
      x < glyphWidth + items_[Index(item)].level * kLevelIndent) {
    items_[Index(item)].collapsed = !items_[Index(item)].collapsed;
    Rebuild();
    change.all = true;
  }
  return change;
}

}  // namespace tovin
