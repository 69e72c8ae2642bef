#pragma once

#include <QDialog>
#include <QWidget>

#include "app/OptionsRules.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace tovin {

class ColorProfile;

// Dialog 130, "Options": font, size, rotation, bold, smoothing, columns, margins, line
// spacing, where pages begin at headings, justify and hyphenate, with a sample of the font in the
// page's colours that follows the controls.
class DisplayDialog : public QDialog {
  Q_OBJECT

 public:
  DisplayDialog(const DisplayValues& values, const ColorProfile& colours,
                QWidget* parent = nullptr);

  DisplayValues Values() const;

 private:
  DisplayValues values_;
  QComboBox* font_;
  QSpinBox* size_;
  QComboBox* rotation_;
  QCheckBox* bold_;
  QComboBox* smoothing_;
  QComboBox* columns_;
  QSpinBox* margins_;
  QSpinBox* lineSpacing_;
  QComboBox* headingBreaks_;
  QCheckBox* hyphenate_;
  QCheckBox* justify_;
};

// The owner-drawn sample: "Sample" in the text colour on the background and on the highlighted
// background, a strip of the gauge colour along the bottom.
class DisplaySample : public QWidget {
 public:
  DisplaySample(const DisplayDialog& dialog, const ColorProfile& colours, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const DisplayDialog& dialog_;
  const ColorProfile& colours_;
};

}  // namespace tovin
