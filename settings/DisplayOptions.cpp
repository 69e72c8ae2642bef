/*
 * Copies the display options between a DisplayOptions and their stored parameters. Repair happens
 * only on loading: a stored orientation of 450 is read as 0, and the next save writes that 0 back.
 * Saving stores the fields as they are, so a caller that sets them keeps them in range.
 */
#include "settings/DisplayOptions.h"

#include "settings/Parameters.h"

namespace tovin {

void LoadDisplayOptions(DisplayOptions& options) {
  options.orientation = NormaliseOrientation(GetParameter(parameter::kOrientation));
  // Margins, clearType and fontSize are taken exactly as stored, with no range applied.
  options.margins = GetParameter(parameter::kMargins);
  options.justify = GetParameter(parameter::kJustify) != 0;
  options.hyphenate = NormaliseHyphenate(GetParameter(parameter::kHyphenate));
  options.lineSpacing = NormaliseLineSpacing(GetParameter(parameter::kLineSpacing));
  options.headingBreaks = NormaliseHeadingBreaks(GetParameter(parameter::kHeadingBreaks));
  // FontFace() rather than GetParameter, so that a missing face falls back to the desktop's serif
  // face.
  options.fontFace = FontFace();
  options.clearType = GetParameter(parameter::kFontCleartype);
  options.fontSize = GetParameter(parameter::kFontSize);
  options.bold = GetParameter(parameter::kFontBold) != 0;
}

void SaveDisplayOptions(const DisplayOptions& options) {
  WriteParameter(parameter::kFontFace, options.fontFace);
  WriteParameter(parameter::kFontSize, options.fontSize);
  WriteParameter(parameter::kFontBold, options.bold);
  WriteParameter(parameter::kFontCleartype, options.clearType);
  WriteParameter(parameter::kOrientation, options.orientation);
  WriteParameter(parameter::kMargins, options.margins);
  WriteParameter(parameter::kJustify, options.justify);
  WriteParameter(parameter::kHyphenate, options.hyphenate);
  WriteParameter(parameter::kLineSpacing, options.lineSpacing);
  WriteParameter(parameter::kHeadingBreaks, options.headingBreaks);
}

}  // namespace tovin
