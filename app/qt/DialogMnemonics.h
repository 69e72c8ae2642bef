#pragma once

#include <QObject>

class QMenu;
class QWidget;

namespace tovin {

// Watches the application's dialogs and menus and gives them mnemonics as they show: a dialog's
// labelled controls when it first shows, so that Alt and a letter reach every field, box and
// button of it; a menu's items each time, as its items may have been filled in anew.
class DialogMnemonics : public QObject {
 public:
  using QObject::QObject;

  // The controls of one dialog: buttons and boxes, labels of fields, group titles, tabs; the
  // buttons of its button boxes come last.
  static void Give(QWidget* dialog);
  static void GiveMenu(QMenu* menu);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tovin
