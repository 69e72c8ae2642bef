/*
 * Loads the sync settings into a form and, on OK, checks the address before writing them back. The
 * button box is connected to QDialog::accept, a virtual slot, so a click lands in the override
 * here and the check stands between the click and the closing. The password takes no part in that
 * write: the caller fetches it through Password().
 */
#include "app/qt/SyncDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

#include "platform/qt/QtConvert.h"
#include "platform/qt/WebDavFolder.h"
#include "settings/Parameters.h"

namespace tovin {

SyncDialog::SyncDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Sync"));
  auto* form = new QFormLayout(this);
  enabled_ = new QCheckBox(
      QStringLiteral("&Sync reading positions and bookmarks with a WebDAV folder"), this);
  enabled_->setChecked(GetParameter(parameter::kSyncEnabled) != 0);
  address_ = new QLineEdit(ToQString(GetParameter(parameter::kSyncAddress)), this);
  address_->setPlaceholderText(
      QStringLiteral("https://cloud.example.org/remote.php/dav/files/NAME/Tovin"));
  user_ = new QLineEdit(ToQString(GetParameter(parameter::kSyncUser)), this);
  // The field starts empty whatever is stored, so an empty field means that nothing was typed.
  password_ = new QLineEdit(this);
  password_->setEchoMode(QLineEdit::Password);
  password_->setPlaceholderText(QStringLiteral("kept in the desktop's secret store"));
  machine_ = new QLineEdit(ToQString(GetParameter(parameter::kSyncMachineName)), this);
  machine_->setPlaceholderText(QStringLiteral("this computer's name"));
  problem_ = new QLabel(this);
  problem_->setWordWrap(true);
  problem_->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(enabled_);
  form->addRow(QStringLiteral("&Address:"), address_);
  form->addRow(QStringLiteral("&User:"), user_);
  form->addRow(QStringLiteral("&Password:"), password_);
  form->addRow(QStringLiteral("&This machine:"), machine_);
  form->addRow(problem_);
  form->addRow(buttons);
  setMinimumWidth(520);
}

// An empty field gives nullopt, not an empty string. The text is not trimmed as the other fields
// are, since spaces can belong to a password.
std::optional<std::string> SyncDialog::Password() const {
  if (password_->text().isEmpty()) return std::nullopt;
  return password_->text().toStdString();
}

void SyncDialog::accept() {
  const QString address = address_->text().trimmed();
  // An empty address skips the check only while sync is off. Once the switch is on even an empty
  // one is checked, and a typed one is checked either way.
  if (enabled_->isChecked() || !address.isEmpty()) {
    if (std::optional<QString> refused = WebDavFolder::RefusedAddress(QUrl(address))) {
      problem_->setText(*refused);
      problem_->show();
      address_->setFocus();
      // Returning before the first write leaves all the settings as they were.
      return;
    }
  }
  WriteParameter(parameter::kSyncEnabled, enabled_->isChecked() ? 1 : 0);
  WriteParameter(parameter::kSyncAddress, FromQString(address));
  WriteParameter(parameter::kSyncUser, FromQString(user_->text().trimmed()));
  WriteParameter(parameter::kSyncMachineName, FromQString(machine_->text().trimmed()));
  // The base call closes the dialog, so it comes after the writes: whoever waits on the result
  // finds the settings already updated.
  QDialog::accept();
}

}  // namespace tovin
