/*
 * Run builds the dialog on the stack, blocks in exec and reads the edit field after OK. The
 * constructor wires the buttons to accept and reject, which end exec.
 */
#include "app/qt/InputDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/QtConvert.h"

namespace tovin {

InputDialog::InputDialog(QWidget* parent, std::u16string_view title, std::u16string_view label,
                         std::u16string_view text)
    : QDialog(parent),
      label_(new QLabel(ToQString(label), this)),
      edit_(new QLineEdit(ToQString(text), this)) {
  setWindowTitle(ToQString(title));
  // With a buddy set, an ampersand in the label marks a shortcut key that moves the focus to the
  // field.
  label_->setBuddy(edit_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  cancel_ = buttons->button(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
  // With the whole text selected, the first key typed replaces it.
  edit_->selectAll();
  edit_->setFocus();
}

std::optional<std::u16string> InputDialog::Run(QWidget* parent, std::u16string_view title,
                                               std::u16string_view label,
                                               std::u16string_view text) {
  InputDialog dialog(parent, title, label, text);
  // Escape also rejects the dialog, so it gives nullopt too, which stays distinct from an empty
  // text.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Text();
}

std::u16string InputDialog::Text() const { return FromQString(edit_->text()); }

}  // namespace tovin
