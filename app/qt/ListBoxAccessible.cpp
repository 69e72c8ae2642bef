/*
 * Presents an XListBox to assistive technology as a list or tree whose children are its visible
 * rows. Two numberings meet here: an item is an index into all entries, a row counts only the
 * visible ones, so child and childAt start from a row while RowOf and rows_ use items. RowOf makes
 * the row objects on demand and registers them with QAccessible, keeping their ids. rowsFor_
 * remembers the list's RowChanges value they were made for, and a different value makes RowOf
 * discard them all. CurrentChanged sends focus and selection events for the current row.
 */
#include "app/qt/ListBoxAccessible.h"

#include <QAccessible>
#include <QPointer>

#include "app/qt/XListBox.h"
#include "platform/qt/AccessibleFactory.h"
#include "platform/qt/AccessibleLeaf.h"
#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

// One row of the list, known by its item's index until the rows change.
class RowAccessible : public AccessibleLeaf {
 public:
  RowAccessible(XListBox* list, int item) : list_(list), item_(item) {}

  // The pointer to the list turns null when the list is destroyed, so a row object that outlives
  // it reports itself invalid.
  bool isValid() const override { return list_ && item_ < list_->ItemCount(); }
  QAccessibleInterface* parent() const override {
    return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
  }
  QAccessible::Role role() const override {
    return isValid() && list_->Model().TreeFlag() ? QAccessible::TreeItem : QAccessible::ListItem;
  }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) return ToQString(list_->Text(item_, 0));
    if (t == QAccessible::Description) return ToQString(list_->Text(item_, 1));
    return {};
  }
  QRect rect() const override {
    const int row = Row();
    // An item without a visible row has no place on screen and gives an empty rectangle. Otherwise
    // the row's place in the viewport is moved to screen coordinates: top 40 in a viewport at y
    // 300 gives 340.
    if (row < 0) return {};
    const ListBoxModel& model = list_->Model();
    QWidget* viewport = list_->viewport();
    const QRect local(0, model.RowTop(row), viewport->width(), model.RowHeight());
    return local.translated(viewport->mapToGlobal(QPoint(0, 0)));
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    const ListBoxModel& model = list_->Model();
    const int row = Row();
    state.selectable = true;
    state.focusable = true;
    state.invisible = row < 0;
    const QRect shown = list_->viewport()->rect();
    // Off screen means wholly scrolled out. With rows 20 high in a viewport of 200, a top of -20
    // or 200 is out, while -19 still shows one pixel line.
    state.offscreen = row < 0 || model.RowTop(row) + model.RowHeight() <= 0 ||
                      model.RowTop(row) >= shown.height();
    const bool current = model.CurrentItem() == item_;
    state.selected = current;
    state.focused = current && list_->hasFocus();
    if (model.TreeFlag() && model.HasChildren(item_)) {
      state.expandable = true;
      state.expanded = !model.Item(item_).collapsed;
      state.collapsed = model.Item(item_).collapsed;
    }
    return state;
  }

 private:
  int Row() const { return isValid() ? list_->Model().VisibleRowOf(item_) : -1; }

  QPointer<XListBox> list_;
  int item_;
};

ListBoxAccessible* Of(XListBox* list) {
  // The cast relies on Install having run before the list is first queried, so that the interface
  // made for it is of this class.
  return static_cast<ListBoxAccessible*>(QAccessible::queryAccessibleInterface(list));
}

}  // namespace

ListBoxAccessible::ListBoxAccessible(XListBox* list) : QAccessibleWidget(list, QAccessible::List) {}

// The rows are registered separately from the list's own interface and would stay registered
// without this.
ListBoxAccessible::~ListBoxAccessible() { ForgetRows(); }

void ListBoxAccessible::Install() { InstallAccessible<XListBox, ListBoxAccessible>(); }

void ListBoxAccessible::CurrentChanged(XListBox* list, bool focusTaken) {
  if (!QAccessible::isActive() || !list->hasFocus()) return;
  ListBoxAccessible* accessible = Of(list);
  // The same item is not announced twice in a row, unless the list has just taken the focus and
  // the user needs to hear where they are.
  if (!accessible || (!focusTaken && accessible->announced_ == list->CurrentItem())) return;
  // Noted even when there is no current item, so that going back to the former item is announced
  // again.
  accessible->announced_ = list->CurrentItem();
  QAccessibleInterface* row = accessible->RowOf(list->CurrentItem());
  if (!row) return;
  QAccessibleEvent focus(row, QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
  QAccessibleEvent selection(row, QAccessible::Selection);
  QAccessible::updateAccessibility(&selection);
}

XListBox* ListBoxAccessible::List() const { return static_cast<XListBox*>(widget()); }

QAccessible::Role ListBoxAccessible::role() const {
  return List()->Model().TreeFlag() ? QAccessible::Tree : QAccessible::List;
}

int ListBoxAccessible::childCount() const { return List()->Model().VisibleCount(); }

QAccessibleInterface* ListBoxAccessible::child(int index) const {
  const ListBoxModel& model = List()->Model();
  if (index < 0 || index >= model.VisibleCount()) return nullptr;
  // With items 1 and 2 hidden under item 0, row 1 is item 3.
  return RowOf(model.VisibleItem(index));
}

int ListBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
  // The ids belong to an earlier set of rows, so none of them may be matched against the present
  // ones.
  if (rowsFor_ != List()->RowChanges()) return -1;
  for (const auto& [item, id] : rows_)
    if (QAccessible::accessibleInterface(id) == child) return List()->Model().VisibleRowOf(item);
  return -1;
}

QAccessibleInterface* ListBoxAccessible::childAt(int x, int y) const {
  XListBox* list = List();
  const QPoint local = list->viewport()->mapFromGlobal(QPoint(x, y));
  // Points on the scroll bars or frame are not on a row.
  if (!list->viewport()->rect().contains(local)) return nullptr;
  const int row = list->Model().HitTest(local.y());
  return row < 0 ? nullptr : child(row);
}

QAccessibleInterface* ListBoxAccessible::focusChild() const {
  return List()->hasFocus() ? RowOf(List()->CurrentItem()) : nullptr;
}

QAccessibleInterface* ListBoxAccessible::RowOf(int item) const {
  XListBox* list = List();
  // Checked before anything is looked up, because after a change the same index may stand for
  // another item.
  if (rowsFor_ != list->RowChanges()) {
    ForgetRows();
    rowsFor_ = list->RowChanges();
  }
  if (item < 0 || item >= list->ItemCount()) return nullptr;
  auto found = rows_.find(item);
  if (found == rows_.end())
    found =
        rows_.emplace(item, QAccessible::registerAccessibleInterface(new RowAccessible(list, item)))
            .first;
  return QAccessible::accessibleInterface(found->second);
}

void ListBoxAccessible::ForgetRows() const {
  // This deletes the row objects, so a pointer RowOf returned earlier must not be used after it.
  for (const auto& [item, id] : rows_) QAccessible::deleteAccessibleInterface(id);
  rows_.clear();
}

}  // namespace tovin
