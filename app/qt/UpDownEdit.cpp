#include "app/qt/UpDownEdit.h"

#include <algorithm>

namespace tovin {

UpDownEdit::UpDownEdit(int arrowMin, int arrowMax, int typedMax, int value, QWidget* parent)
    : QSpinBox(parent), arrowMin_(arrowMin), arrowMax_(arrowMax) {
  setRange(std::min(arrowMin, value), std::max(typedMax, value));
  setValue(value);
}

void UpDownEdit::stepBy(int steps) {
  // From outside the range an arrow brings the value to its nearer end.
  setValue(std::clamp(value() + steps * singleStep(), arrowMin_, arrowMax_));
}

QAbstractSpinBox::StepEnabled UpDownEdit::stepEnabled() const {
  StepEnabled enabled = StepNone;
  if (value() < arrowMax_) enabled |= StepUpEnabled;
  if (value() > arrowMin_) enabled |= StepDownEnabled;
  return enabled;
}

}  // namespace tovin
