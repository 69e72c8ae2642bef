#pragma once

#include <QAccessibleWidget>
#include <vector>

namespace tovin {

class ContextMenuWidget;

// The view's own context menu as assistive technology sees it: a popup menu whose children are
// its items, the hovered one focused.
class ContextMenuAccessible : public QAccessibleWidget {
 public:
  explicit ContextMenuAccessible(ContextMenuWidget* menu);
  ~ContextMenuAccessible() override;

  // Installs the factory that gives the menu window this interface.
  static void Install();
  // Tells a listening bus that the menu opened, that another item is hovered, or that it ended.
  static void Opened(ContextMenuWidget* menu);
  static void HoverMoved(ContextMenuWidget* menu);
  static void Closed(ContextMenuWidget* menu);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* focusChild() const override;

  ContextMenuWidget* Menu() const;

 private:
  std::vector<QAccessible::Id> items_;
};

}  // namespace tovin
