#pragma once

#include <QSpinBox>

namespace tovin {

// A number edit with an up-down control: the arrows keep to their range, while a typed number is
// taken as it is up to typedMax, and a value from outside the arrows' range is shown and kept
// until it is changed.
class UpDownEdit : public QSpinBox {
 public:
  UpDownEdit(int arrowMin, int arrowMax, int typedMax, int value, QWidget* parent = nullptr);

  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  int arrowMin_;
  int arrowMax_;
};

}  // namespace tovin
