#pragma once

#include "core/Attr.h"
#include "layout/DrawContext.h"

namespace tovin {

// How a run of one attribute word is set beside plain text. Superscripts and subscripts take a
// font of about 70 % of their size, raised or lowered, and the line they stand on keeps the
// height their full size gives it; strikethrough, monospace and small caps are fonts of their
// own. The formatter measures, the renderer draws and the tool prints runs by these.

// The pixel size of the run's font, at least 1.
int RunFontSize(int baseSize, Attr attr);
// How far the run's baseline stands above the line's, in pixels; negative below it.
int RunBaselineShift(int baseSize, Attr attr);
// Selects the run's font on the context.
void SelectRunFont(DrawContext& dc, Attr attr, bool unrotated);
// The height and ascent the run gives its line: those of its font at full size. The run's own
// font is selected afterwards.
LineMetrics SelectRunFontForLine(DrawContext& dc, Attr attr);

}  // namespace tovin
