#pragma once

#include <QDialog>
#include <optional>

#include "app/qt/ApplicationImages.h"

namespace tovin {

class ContentsTree;
class XListBox;

// Dialog 149, "Contents": the tree of a book's headings, bookmarks and bodies in a list filling
// its width, OK and Cancel. A right press on a bookmark offers "Edit" and "Delete"; a double
// click is OK. The edits go to the tree, which keeps them pending.
class ContentsDialog : public QDialog {
  Q_OBJECT

 public:
  ContentsDialog(ContentsTree& tree, QWidget* parent = nullptr);

  // The data of the current row, or ContentsTree::kNoSelection.
  int Result() const;
  XListBox& List() { return *list_; }

  // "Edit" of the context menu: the current bookmark's text in the "Edit bookmark" dialog.
  void EditBookmark();
  // The context menu's two commands on the current row, as its items run them; public for
  // tests, which answer the dialogs they open themselves.
  void EditCurrent(const std::optional<std::u16string>& text);
  void DeleteCurrent();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnRightPressed(QPoint position);

  ContentsTree& tree_;
  XListBox* list_;
  StripImages images_;
  bool shown_ = false;
};

// Runs the dialog modally: the chosen row's data on OK, nothing on Cancel.
std::optional<int> RunContentsDialog(ContentsTree& tree, QWidget* parent);

}  // namespace tovin
