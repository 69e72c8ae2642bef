#pragma once

#include <string>

namespace tovin {

class FontCache;

// The view's display options: the font and how the page is set.
struct DisplayOptions {
  int fontSize = 12;
  int bold = 1;
  int clearType = 1;
  std::u16string fontFace = u"Tahoma";
  int margins = 3;
  int justify = 1;
  int hyphenate = 0;
  int orientation = 0;

  friend bool operator==(const DisplayOptions&, const DisplayOptions&) = default;
};

// Reads the options (justify, hyphenate and bold become 0 or 1, an unknown orientation 0) and
// hands the font settings to the font cache.
void LoadDisplayOptions(DisplayOptions& options);
void LoadDisplayOptions(DisplayOptions& options, FontCache& cache);
void SaveDisplayOptions(const DisplayOptions& options);

}  // namespace tovin
