/*
 * Shows the rows of an editor object and lets the user add and remove entries. Add and Remove
 * change the editor first, and ShowRows then rebuilds the widget from it, so a widget row number
 * is also an index into the editor's rows. These changes reach the editor before OK or Cancel; the
 * dialog itself only reports which row is selected.
 */
#include "app/qt/DictionariesDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DictionariesEditor.h"
#include "platform/Utf.h"
#include "platform/qt/QtConvert.h"

namespace tovin {

DictionariesDialog::DictionariesDialog(DictionariesEditor& editor,
                                       std::function<std::u16string()> browse, QWidget* parent)
    : QDialog(parent), editor_(editor), browse_(std::move(browse)) {
  setWindowTitle(QStringLiteral("Dictionaries"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setMinimumSize(360, 160);
  layout->addWidget(list_, 1);
  auto* row = new QHBoxLayout;
  add_ = new QPushButton(QStringLiteral("&Add..."), this);
  auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
  row->addWidget(add_);
  row->addWidget(remove);
  row->addStretch(1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  row->addWidget(buttons);
  layout->addLayout(row);
  connect(add_, &QPushButton::clicked, this, &DictionariesDialog::Add);
  connect(remove, &QPushButton::clicked, this, &DictionariesDialog::Remove);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ShowRows();
}

void DictionariesDialog::ShowRows(std::optional<std::size_t> selected) {
  list_->clear();
  for (const DictionariesEditor::Row& row : editor_.Rows()) {
    // Passing list_ to the constructor appends the item and gives the list ownership of it.
    auto* item = new QListWidgetItem(ToQString(Displayable(row.path)), list_);
    // The active entry's row stands out; its mark moves with it.
    QFont font = item->font();
    font.setBold(row.active);
    item->setFont(font);
  }
  // Nothing is selected until the user picks a row: OK then keeps the active entry.
  list_->setCurrentRow(selected ? static_cast<int>(*selected) : -1);
  if (!selected) list_->clearSelection();
  add_->setEnabled(editor_.CanAdd());
}

std::optional<std::size_t> DictionariesDialog::SelectedRow() const {
  // Asks for the selection, not the current row, because a list can have a current row while
  // nothing is selected.
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return static_cast<std::size_t>(list_->row(selected.front()));
}

void DictionariesDialog::Add() {
  if (!editor_.CanAdd()) return;
  const std::u16string path = browse_();
  // SelectedRow is evaluated before ShowRows clears the list, so the selection survives the
  // rebuild. Its index is reused as it is, which relies on the new entry not going in ahead of it.
  if (!path.empty() && editor_.Add(path)) ShowRows(SelectedRow());
}

void DictionariesDialog::Remove() {
  const std::optional<std::size_t> selected = SelectedRow();
  if (!selected) return;
  editor_.Remove(selected);
  // No row is passed on: the old index would now name another entry or lie past the end.
  ShowRows();
}

std::optional<std::optional<std::size_t>> RunDictionariesDialog(
    DictionariesEditor& editor, std::function<std::u16string()> browse, QWidget* parent) {
  DictionariesDialog dialog(editor, std::move(browse), parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The result is wrapped once more: the third row gives 2, OK without a selection gives a filled
  // outer optional holding an empty one, and only Cancel leaves the outer one empty.
  return dialog.SelectedRow();
}

}  // namespace tovin
