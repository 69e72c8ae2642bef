#pragma once

#include <string>

namespace tovin {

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

// Reads the options (justify, hyphenate and bold become 0 or 1, an unknown orientation 0).
void LoadDisplayOptions(DisplayOptions& options);
void SaveDisplayOptions(const DisplayOptions& options);

}  // namespace tovin
