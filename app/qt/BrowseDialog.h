#pragma once

#include <QDialog>
#include <string>

#include "app/FileBrowser.h"
#include "app/qt/ApplicationImages.h"

class QLabel;

namespace tovin {

class XListBox;

// Dialog "Open file": the location above the list of places, folders, files and archive members.
// A click on a row, or Enter with a current row, goes into it or chooses it.
class BrowseDialog : public QDialog {
  Q_OBJECT

 public:
  BrowseDialog(FileBrowser& browser, QWidget* parent = nullptr);

  XListBox& List() { return *list_; }
  // Shows what the browser holds now.
  void Refill();

 public slots:
  // Enter: activates the current row instead of closing.
  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ActivateCurrent();

  FileBrowser& browser_;
  QLabel* location_;
  XListBox* list_;
  StripImages images_;
};

// The reader's own file browser from start (a folder or a ".zip"; empty or anything else gives the
// places list): the chosen path, or empty when cancelled. start becomes the location shown last.
std::u16string BrowseForFile(std::u16string& start, QWidget* parent);

}  // namespace tovin
