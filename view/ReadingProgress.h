#pragma once

#include <string>

namespace tovin {

class Document;
class TextFormatter;

// How far the page on screen has come through its body, as the progress bar counts it.
struct ReadingProgress {
  int read = 0;    // characters up to the end of the page
  int length = 0;  // characters of the body

  // Rounded; a body without characters is read through.
  int Percent() const;
  // What the bar's position item shows, "read/length" in its units, with the percentage.
  std::u16string Text() const;
};

ReadingProgress ProgressOf(Document& document, const TextFormatter& formatter);

}  // namespace tovin
