#pragma once

#include <QDialog>

#include "view/KeyBindings.h"

class QPushButton;
class QTreeWidget;

namespace tovin {

// The "Buttons" dialog: the actions with their keys. Changes act at once on the process-wide
// table; "OK" stores them, "Cancel" puts the table back as it was on opening.
class BindingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit BindingsDialog(QWidget* parent = nullptr);

  QTreeWidget* List() const { return list_; }
  QPushButton* AssignButton() const { return assign_; }
  QPushButton* ClearButton() const { return clear_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  void accept() override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int SelectedAction() const;
  void UpdateButtons();
  void RefreshItem(int action);
  void Assign();
  void Clear();

  QTreeWidget* list_;
  QPushButton* assign_;
  QPushButton* clear_;
  QPushButton* ok_;
  QPushButton* cancel_;
  KeyBindings opening_;
};

void RunBindingsDialog(QWidget* parent);

}  // namespace tovin
