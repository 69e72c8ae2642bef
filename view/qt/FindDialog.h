#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;

namespace tovin {

// Dialog 180, "Find text": "Find what:" and "Match case", closed with "Find Next" or Cancel.
class FindDialog : public QDialog {
  Q_OBJECT

 public:
  FindDialog(const std::u16string& text, bool matchCase, QWidget* parent = nullptr);

  std::u16string Text() const;
  bool MatchCase() const;

 private:
  QLineEdit* text_;
  QCheckBox* matchCase_;
};

// Runs the dialog modally over the presets; true, with them changed, for "Find Next".
bool RunFindDialog(std::u16string& text, bool& matchCase, QWidget* parent);

}  // namespace tovin
