#pragma once

namespace tovin {

// The view's layout options: columns and the progress bar, and how keys behave.
struct LayoutOptions {
  int columns = 1;
  int showProgress = 1;
  int rotateButtons = 1;
  int limitAutorepeat = 0;
  int progressItems = 5;

  friend bool operator==(const LayoutOptions&, const LayoutOptions&) = default;
};

// Reads the options; a column count outside 1..4 becomes 1.
void LoadLayoutOptions(LayoutOptions& options);
// Writes all five values.
void SaveLayoutOptions(const LayoutOptions& options);

}  // namespace tovin
