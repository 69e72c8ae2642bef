#pragma once

#include <QAccessibleWidget>
#include <map>

namespace tovin {

class XListBox;

// The list control as assistive technology sees it: a list, or a tree once some row is deeper
// than the one before it, whose children are the rows shown, each named by its main text and
// described by its second text, the current row selected and focused, a row with children
// expanded or collapsed.
class ListBoxAccessible : public QAccessibleWidget {
 public:
  explicit ListBoxAccessible(XListBox* list);
  ~ListBoxAccessible() override;

  // Installs the factory that gives every list control this interface.
  static void Install();
  // Announces the current row while the list has the focus and a bus listens: when it changed,
  // or always when the list just took the focus.
  static void CurrentChanged(XListBox* list, bool focusTaken = false);

  QAccessible::Role role() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  XListBox* List() const;
  // The interface of an item's row, made on first use; null for an item out of range.
  QAccessibleInterface* RowOf(int item) const;

 private:
  void ForgetRows() const;

  // By item index, made while the list's rows were as counted.
  mutable std::map<int, QAccessible::Id> rows_;
  mutable unsigned rowsFor_ = 0;
  int announced_ = -1;
};

}  // namespace tovin
