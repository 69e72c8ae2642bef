/*
 * Lets the reader change which keys run which action, working directly on the shared binding table
 * rather than on a draft. The selected row gives the action number, Assign and Clear change the
 * table together with the registered hot keys, and the row and buttons are then refreshed from the
 * table. A copy of the table taken at construction makes cancelling possible, and only accepting
 * saves the bindings.
 */
#include "view/qt/BindingsDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/qt/QtConvert.h"
#include "view/qt/GrabKeyDialog.h"
#include "view/qt/HotKeys.h"

namespace tovin {

BindingsDialog::BindingsDialog(QWidget* parent)
    : QDialog(parent),
      list_(new QTreeWidget(this)),
      assign_(new QPushButton("Assign", this)),
      clear_(new QPushButton("Clear", this)),
      ok_(new QPushButton("OK", this)),
      cancel_(new QPushButton("Cancel", this)),
      opening_(KeyBindings::Table()) {
  setWindowTitle("Buttons");
  list_->setColumnCount(2);
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  const KeyBindings& table = KeyBindings::Table();
  // Rows are added in action order and the row index serves as the action number, so sorting or
  // inserting rows would make edits hit the wrong action.
  for (int action = 0; action < KeyBindings::ActionCount; ++action) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, ToQString(table.Action(action).name));
    item->setText(1, ToQString(table.KeysText(action)));
  }

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(assign_);
  buttons->addWidget(clear_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("   1. Select command", this));
  layout->addWidget(list_);
  layout->addWidget(new QLabel("   2. Assign buttons", this));
  layout->addLayout(buttons);

  assign_->setEnabled(false);
  clear_->setEnabled(false);
  ok_->setDefault(true);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &BindingsDialog::UpdateButtons);
  connect(assign_, &QPushButton::clicked, this, &BindingsDialog::Assign);
  connect(clear_, &QPushButton::clicked, this, &BindingsDialog::Clear);
  connect(ok_, &QPushButton::clicked, this, &BindingsDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &BindingsDialog::reject);
}

void BindingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Half of the width left beside a vertical scroll bar for the names, the rest for the keys.
  int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
  // A viewport 316 pixels wide with a 16 pixel scroll bar gives the names 150. This waits for the
  // show event because the layout has not sized the viewport in the constructor.
  list_->setColumnWidth(0, (list_->viewport()->width() - scrollBar) / 2);
}

int BindingsDialog::SelectedAction() const {
  QList<QTreeWidgetItem*> selected = list_->selectedItems();
  return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
}

// With no row selected the action is -1, and the table's answer for -1 decides both buttons. Call
// this after each change to the selected action's keys as well as on selection.
void BindingsDialog::UpdateButtons() {
  int action = SelectedAction();
  const KeyBindings& table = KeyBindings::Table();
  clear_->setEnabled(table.HasKeys(action));
  assign_->setEnabled(table.HasFreeSlot(action));
}

void BindingsDialog::RefreshItem(int action) {
  if (QTreeWidgetItem* item = list_->topLevelItem(action))
    item->setText(1, ToQString(KeyBindings::Table().KeysText(action)));
}

void BindingsDialog::Clear() {
  int action = SelectedAction();
  if (action < 0) return;
  // Unregistering is told only the action, so it comes before the table forgets that action's
  // keys.
  UnregisterActionHotKeys(action);
  KeyBindings::Table().ClearKeys(action);
  UpdateButtons();
  RefreshItem(action);
}

void BindingsDialog::Assign() {
  int action = SelectedAction();
  KeyBindings& table = KeyBindings::Table();
  if (!table.HasFreeSlot(action)) return;
  std::uint32_t key = GrabKey(this);
  if (key == 0) return;
  // A key belongs to one action only.
  for (int changed : table.RemoveKey(key)) RefreshItem(changed);
  // The action's hot keys are dropped with its old key set and registered again with the new one,
  // so keys it already had are not registered twice.
  UnregisterActionHotKeys(action);
  table.AssignKey(action, key);
  RegisterActionHotKeys(action);
  UpdateButtons();
  RefreshItem(action);
}

void BindingsDialog::accept() {
  KeyBindings::Table().SaveBindings();
  QDialog::accept();
}

// Escape and the window's close button also end here. The hot-key window is detached while the
// table is replaced and attached again afterwards, so that no window is set while the bindings
// change under it.
void BindingsDialog::reject() {
  QWidget* window = HotKeyWindow();
  SetHotKeyWindow(nullptr);
  KeyBindings::Table() = opening_;
  SetHotKeyWindow(window);
  QDialog::reject();
}

void RunBindingsDialog(QWidget* parent) {
  BindingsDialog dialog(parent);
  dialog.exec();
}

}  // namespace tovin
