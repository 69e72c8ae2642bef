#pragma once

#include <QDialog>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tovin {

// "Sync": the on/off switch, the WebDAV folder's address, the user, the password (handed on to
// the secret store, never to the settings) and this machine's name. OK writes the settings;
// an address the reader will not speak to keeps the dialog open with the reason.
class SyncDialog : public QDialog {
 public:
  explicit SyncDialog(QWidget* parent);

  // The password typed, when one was.
  std::optional<std::string> Password() const;

  void accept() override;

 private:
  QCheckBox* enabled_;
  QLineEdit* address_;
  QLineEdit* user_;
  QLineEdit* password_;
  QLineEdit* machine_;
  QLabel* problem_;
};

}  // namespace tovin
