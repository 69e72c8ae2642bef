#pragma once

#include <QAccessibleInterface>

namespace tovin {

// An accessible object without children and without a QObject of its own, such as a row of a
// list that paints itself: what every such leaf answers alike.
class AccessibleLeaf : public QAccessibleInterface {
 public:
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
};

}  // namespace tovin
