#pragma once

#include <QEvent>
#include <QObject>

namespace tovin::testing {

// Counts the paints a widget gets, installed as its event filter: a widget that must not be
// drawn again, or must be, shows it here. For Qt suites only.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace tovin::testing
