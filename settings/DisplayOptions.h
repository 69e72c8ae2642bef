#pragma once

#include <string>

namespace tovin {

// Where pages begin at headings: at every heading, at the start of each chapter (a top-level
// section, an h1, a document of the book's spine), or never.
inline constexpr int kHeadingBreaksEvery = 0;
inline constexpr int kHeadingBreaksChapters = 1;
inline constexpr int kHeadingBreaksNever = 2;

// The view's display options: the font and how the page is set.
struct DisplayOptions {
  int fontSize = 18;
  int bold = 0;
  int clearType = 1;
  std::u16string fontFace = u"DejaVu Serif";
  int margins = 24;
  int justify = 1;
  // 0 off, 1 the built-in rule, 2 patterns.
  int hyphenate = 2;
  int orientation = 0;
  // Percent, 100..250.
  int lineSpacing = 120;
  int headingBreaks = kHeadingBreaksChapters;

  friend bool operator==(const DisplayOptions&, const DisplayOptions&) = default;
};

// Reads the options (justify and bold become 0 or 1, hyphenate 0, 1 or 2, an unknown orientation
// 0, the line spacing and heading rule within their ranges).
void LoadDisplayOptions(DisplayOptions& options);
void SaveDisplayOptions(const DisplayOptions& options);

}  // namespace tovin
