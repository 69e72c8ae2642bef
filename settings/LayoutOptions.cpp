/*
 * Copies the layout options between the struct and their stored parameters, one parameter to a
 * field. Only the column count is checked, and only on loading.
 */
#include "settings/LayoutOptions.h"

#include "settings/Parameters.h"

namespace tovin {

void LoadLayoutOptions(LayoutOptions& options) {
  // A stored 6 loads as 1, not as the nearest allowed count; the other four values are taken as
  // stored.
  options.columns = NormaliseColumns(GetParameter(parameter::kColumns));
  options.rotateButtons = GetParameter(parameter::kRotateButtons);
  options.limitAutorepeat = GetParameter(parameter::kAutoRepeatLimit);
  options.showProgress = GetParameter(parameter::kShowProgress);
  options.progressItems = GetParameter(parameter::kProgressBar);
}

void SaveLayoutOptions(const LayoutOptions& options) {
  WriteParameter(parameter::kShowProgress, options.showProgress);
  WriteParameter(parameter::kProgressBar, options.progressItems);
  WriteParameter(parameter::kColumns, options.columns);
  WriteParameter(parameter::kRotateButtons, options.rotateButtons);
  WriteParameter(parameter::kAutoRepeatLimit, options.limitAutorepeat);
}

}  // namespace tovin
