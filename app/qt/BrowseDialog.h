#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <string>

#include "app/FileBrowser.h"
#include "app/TypeAhead.h"
#include "app/qt/ApplicationImages.h"

class QCheckBox;
class QLabel;

namespace tovin {

class XListBox;

// Dialog "Open file": the location above the list of places, folders, files and archive members,
// and a "Books only" check box below it. A click on a row, or Enter with a current row, goes into
// it or chooses it; a new listing has no current row, except that after ".." the row just left is
// current. Typed letters move to the next row whose name starts with them.
class BrowseDialog : public QDialog {
  Q_OBJECT

 public:
  BrowseDialog(FileBrowser& browser, QWidget* parent = nullptr);

  XListBox& List() { return *list_; }
  QCheckBox& BooksOnly() { return *booksOnly_; }
  // Shows what the browser holds now.
  void Refill();

 public slots:
  // Enter: activates the current row instead of closing.
  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ActivateCurrent();
  void TypeLetter(char16_t letter);

  FileBrowser& browser_;
  QLabel* location_;
  XListBox* list_;
  QCheckBox* booksOnly_;
  StripImages images_;
  TypeAhead typeAhead_;
  QElapsedTimer sinceLetter_;
};

// The reader's own file browser from start (a folder or a ".zip"; empty or anything else gives the
// places list): the chosen path, or empty when cancelled. start becomes the location shown last.
// "Books only" is read from and written to "Parameters".
std::u16string BrowseForFile(std::u16string& start, QWidget* parent);

}  // namespace tovin
