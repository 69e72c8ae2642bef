#pragma once

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QScrollBar;
class QWidget;

namespace tovin {

class ColorProfile;

// Dialog 144, "Colors": one of the 16 colours chosen from the list, its red, green and blue on
// three bars with their values, a sample of it, and the display gamma on a fourth bar. It edits
// the table's working colours; the caller applies them on OK.
class ColoursDialog : public QDialog {
  Q_OBJECT

 public:
  ColoursDialog(ColorProfile& colours, int gammaPosition, QWidget* parent = nullptr);

  int GammaPosition() const;

 private:
  void ShowColour();
  void TakeBars();

  ColorProfile& colours_;
  QComboBox* list_;
  std::array<QScrollBar*, 3> bars_{};
  std::array<QLabel*, 3> values_{};
  QWidget* sample_;
  QScrollBar* gamma_;
  QLabel* gammaText_;
};

}  // namespace tovin
