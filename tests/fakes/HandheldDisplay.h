#pragma once

#include "settings/Parameters.h"

namespace tovin::testing {

// Stores the display values of the small hand-held screen the view tests count lines and pixels
// on (12-pixel bold "Tahoma", 3-pixel margins, no hyphenation, no leading), in place of the
// desktop's defaults.
inline void WriteHandheldDisplayOptions() {
  WriteParameter(parameter::kFontFace, u"Tahoma");
  WriteParameter(parameter::kFontSize, 12);
  WriteParameter(parameter::kFontBold, 1);
  WriteParameter(parameter::kMargins, 3);
  WriteParameter(parameter::kHyphenate, 0);
  WriteParameter(parameter::kLineSpacing, 100);
}

}  // namespace tovin::testing
