/*
 * Shows a contents tree as a collapsible list and hands back the data value of the chosen row.
 * Each list row carries the tree's data value, which is the key for text lookups, edits and
 * deletions. Changes go to the tree first and are then mirrored in the list, so the two stay in
 * step without refilling. They are made at once, and Cancel only withholds the choice.
 */
#include "app/qt/ContentsDialog.h"

#include <QDialogButtonBox>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>

#include "app/ContentsTree.h"
#include "app/qt/XListBox.h"
#include "platform/qt/QtConvert.h"
#include "view/qt/AddBookmarkDialog.h"

namespace tovin {

namespace {
constexpr int kIconWidth = 16;
}  // namespace

ContentsDialog::ContentsDialog(ContentsTree& tree, QWidget* parent)
    : QDialog(parent), tree_(tree), images_(ApplicationImages(), kIconWidth) {
  setWindowTitle(QStringLiteral("Contents"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  list_ = new XListBox(this);
  list_->setMinimumSize(320, 360);
  layout->addWidget(list_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setContentsMargins(8, 0, 8, 0);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &XListBox::DoubleClicked, this, &QDialog::accept);
  connect(list_, &XListBox::RightPressed, this, &ContentsDialog::OnRightPressed);

  // The list gets the address of a member, which lives as long as the dialog. Rows are added
  // without text; the callback fetches it from the tree by the row's data.
  list_->SetImageList(&images_);
  list_->SetTextCallback([this](int column, int, int data) { return tree_.Text(column, data); });
  for (const ContentsTree::Row& row : tree.Rows())
    list_->AddItem(std::nullopt, std::nullopt, row.image, row.level, row.data);
  list_->CollapseToLevel(0);
  if (tree.InitialRow() >= 0) list_->SetCurrentItem(tree.InitialRow());
  list_->setFocus();
}

void ContentsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later shows leave the scroll position as the user left it.
  if (shown_) return;
  shown_ = true;
  // Centring needs the list's height, which the layout gives it only now.
  if (tree_.InitialRow() >= 0) list_->EnsureVisible(tree_.InitialRow(), true);
}

// Gives the row's data and not its index, as indexes shift when a row is deleted.
int ContentsDialog::Result() const {
  const int current = list_->CurrentItem();
  return current < 0 ? ContentsTree::kNoSelection : list_->ItemData(current);
}

// Works on the current row; the position only places the menu. Rows that are neither bookmark nor
// highlight get no menu.
void ContentsDialog::OnRightPressed(QPoint position) {
  const bool highlight = tree_.IsHighlight(Result());
  if (!tree_.IsBookmark(Result()) && !highlight) return;
  QMenu menu(this);
  QAction* edit = menu.addAction(QStringLiteral("Edit"));
  QAction* remove = menu.addAction(QStringLiteral("Delete"));
  // The position is relative to the viewport. Closing the menu without a choice gives null, which
  // matches neither action.
  QAction* picked = menu.exec(list_->viewport()->mapToGlobal(position));
  if (picked == edit) {
    EditBookmark();
  } else if (picked == remove &&
             QMessageBox::question(this, QStringLiteral("Confirm"),
                                   highlight ? QStringLiteral("Delete this highlight?")
                                             : QStringLiteral("Delete this bookmark?"),
                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
    DeleteCurrent();
  }
}

void ContentsDialog::EditBookmark() {
  const std::u16string text = tree_.BookmarkText(Result());
  EditCurrent(tree_.IsHighlight(Result()) ? RunNoteDialog(text, this)
                                          : RunEditBookmarkDialog(text, this));
}

// No text, or an edit the tree turns down, leaves the row alone. The row's new text is read back
// from the tree, which decides how an entry is shown.
void ContentsDialog::EditCurrent(const std::optional<std::u16string>& text) {
  if (text && tree_.Edit(Result(), *text))
    list_->SetItemText(list_->CurrentItem(), tree_.Text(0, Result()));
}

void ContentsDialog::DeleteCurrent() {
  // Checked again because this can be called without the menu.
  if (!tree_.IsBookmark(Result()) && !tree_.IsHighlight(Result())) return;
  // The tree comes first: Result() reads the current row, which is gone once the list has deleted
  // it.
  tree_.Delete(Result());
  list_->DeleteItem(list_->CurrentItem());
}

std::optional<int> RunContentsDialog(ContentsTree& tree, QWidget* parent) {
  ContentsDialog dialog(tree, parent);
  // Nothing means Cancel; OK with no current row still answers, with kNoSelection.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Result();
}

}  // namespace tovin
