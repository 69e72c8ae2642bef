#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tovin {

// The text-input dialog (146): a label above one edit field, OK and Cancel.
class InputDialog : public QDialog {
  Q_OBJECT

 public:
  InputDialog(QWidget* parent, std::u16string_view title, std::u16string_view label,
              std::u16string_view text);

  // Runs the dialog modally: the edited text on OK (it may be empty), nothing on Cancel.
  static std::optional<std::u16string> Run(QWidget* parent, std::u16string_view title,
                                           std::u16string_view label, std::u16string_view text);

  std::u16string Text() const;
  QLineEdit* Edit() const { return edit_; }
  QLabel* Label() const { return label_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QLabel* label_;
  QLineEdit* edit_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace tovin
