#pragma once

#include <QDialog>
#include <vector>

#include "formats/markup/ElementStyle.h"

class QComboBox;
class QSpinBox;

namespace tovin {

// The "Styles" dialog: edits the look of the formatting element styles in a copy of the table.
// The copy holds the edits once the dialog is accepted.
class StylesDialog : public QDialog {
  Q_OBJECT

 public:
  StylesDialog(std::vector<ElementStyle>& rows, QWidget* parent = nullptr);

  void accept() override;

 private:
  void ElementChosen(int item);
  void ShowStyle(int style);
  void TakeStyle(int style);

  std::vector<ElementStyle>& rows_;
  int shown_ = -1;
  QComboBox* element_;
  QComboBox* size_;
  QComboBox* colour_;
  QComboBox* align_;
  QComboBox* bold_;
  QComboBox* italic_;
  QComboBox* underline_;
  QSpinBox* leftIndent_;
  QSpinBox* rightIndent_;
  QSpinBox* firstIndent_;
};

// Runs the dialog modally; true when it was confirmed.
bool RunStylesDialog(std::vector<ElementStyle>& rows, QWidget* parent);

}  // namespace tovin
