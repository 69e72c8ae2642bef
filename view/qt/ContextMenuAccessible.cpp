/*
 * Presents the open context menu to assistive technology as a popup menu with one child per menu
 * item. The menu's interface registers an item interface for every row when it is built, keeps
 * only their ids and deletes them with itself. Items copy no text or geometry: they ask the live
 * menu whenever they are queried. The widget installs the factory first, then reports opening,
 * hover changes and closing, and the hovered row stands in for the focused one throughout.
 */
#include "view/qt/ContextMenuAccessible.h"

#include <QAccessible>
#include <QPointer>

#include "platform/qt/AccessibleFactory.h"
#include "platform/qt/AccessibleLeaf.h"
#include "platform/qt/QtConvert.h"
#include "view/qt/ContextMenuWidget.h"

namespace tovin {

namespace {

class MenuItemAccessible : public AccessibleLeaf {
 public:
  MenuItemAccessible(ContextMenuWidget* menu, int row) : menu_(menu), row_(row) {}

  // The pointer clears itself when the widget is destroyed, so an interface still held by a client
  // turns invalid instead of dangling.
  bool isValid() const override { return menu_ != nullptr; }
  QAccessibleInterface* parent() const override {
    return menu_ ? QAccessible::queryAccessibleInterface(menu_.data()) : nullptr;
  }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QString text(QAccessible::Text t) const override {
    if (!menu_ || t != QAccessible::Name) return {};
    // The row is not checked here: the menu must keep at least the items it had when the
    // interfaces were built.
    return ToQString(menu_->Window().Items()[static_cast<std::size_t>(row_)].text);
  }
  QRect rect() const override {
    if (!menu_) return {};
    // Row rectangles are relative to the widget while accessibility wants screen coordinates: a
    // row at (0, 20) in a menu at (300, 200) is reported at (300, 220).
    return ToQRect(menu_->Window().RowRect(row_)).translated(menu_->mapToGlobal(QPoint(0, 0)));
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.focusable = true;
    state.selectable = true;
    // Keyboard focus stays on the menu widget itself, so focus is reported from the hovered row.
    const bool hovered = menu_ && menu_->Window().Hovered() == row_;
    state.focused = hovered;
    state.selected = hovered;
    state.hotTracked = hovered;
    return state;
  }

 private:
  QPointer<ContextMenuWidget> menu_;
  int row_;
};

void Announce(ContextMenuWidget* menu, QAccessible::Event type) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(menu, type);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

ContextMenuAccessible::ContextMenuAccessible(ContextMenuWidget* menu)
    : QAccessibleWidget(menu, QAccessible::PopupMenu) {
  const auto rows = static_cast<int>(menu->Window().Items().size());
  // Registering hands the item to Qt, which owns it from then on; the id is what later finds or
  // deletes it.
  for (int row = 0; row < rows; ++row)
    items_.push_back(QAccessible::registerAccessibleInterface(new MenuItemAccessible(menu, row)));
}

ContextMenuAccessible::~ContextMenuAccessible() {
  for (QAccessible::Id id : items_) QAccessible::deleteAccessibleInterface(id);
}

void ContextMenuAccessible::Install() {
  InstallAccessible<ContextMenuWidget, ContextMenuAccessible>();
}

void ContextMenuAccessible::Opened(ContextMenuWidget* menu) {
  Announce(menu, QAccessible::PopupMenuStart);
}

void ContextMenuAccessible::Closed(ContextMenuWidget* menu) {
  Announce(menu, QAccessible::PopupMenuEnd);
}

void ContextMenuAccessible::HoverMoved(ContextMenuWidget* menu) {
  if (!QAccessible::isActive()) return;
  auto* accessible =
      static_cast<ContextMenuAccessible*>(QAccessible::queryAccessibleInterface(menu));
  // The event names the item rather than the menu, so the row's own text can be read out. With no
  // row hovered there is no focus child and nothing is sent.
  if (QAccessibleInterface* item = accessible ? accessible->focusChild() : nullptr) {
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

ContextMenuWidget* ContextMenuAccessible::Menu() const {
  return static_cast<ContextMenuWidget*>(widget());
}

int ContextMenuAccessible::childCount() const { return static_cast<int>(items_.size()); }

QAccessibleInterface* ContextMenuAccessible::child(int index) const {
  // The range check also serves focusChild, which passes the hovered row unchecked: with 4 items,
  // -1 and 4 both give null.
  if (index < 0 || index >= childCount()) return nullptr;
  return QAccessible::accessibleInterface(items_[static_cast<std::size_t>(index)]);
}

int ContextMenuAccessible::indexOfChild(const QAccessibleInterface* child) const {
  for (std::size_t k = 0; k < items_.size(); ++k)
    if (QAccessible::accessibleInterface(items_[k]) == child) return static_cast<int>(k);
  return -1;
}

QAccessibleInterface* ContextMenuAccessible::focusChild() const {
  return child(Menu()->Window().Hovered());
}

}  // namespace tovin
