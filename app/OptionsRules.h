#pragma once

#include <string>

#include "core/FilePos.h"
#include "settings/DisplayOptions.h"

namespace tovin {

class Book;
class ColorProfile;
class FontCache;
class ViewController;

// The values the options dialogs show and give back, and what OK does with them. Every rule
// writes only what changed.

// "Options" (130): the display options and the number of columns.
struct DisplayValues {
  DisplayOptions display;
  int columns = 1;
};
DisplayValues CurrentDisplay(const ViewController& view);
// Stores the display options when one of them changed and the columns when they changed; after
// any change the view takes them, lays the page out again and repaints it.
void ApplyDisplay(ViewController& view, const DisplayValues& chosen);

// "File Format" (135): format and encodings, -1 standing for "Auto".
struct FileFormatValues {
  int format = -1;
  int encoding = -1;
  int defaultEncoding = -1;
};
FileFormatValues CurrentFileFormat(Book& book);
// Writes "DefEncoding" when it changed, parses the book again as chosen and shows it from its
// start. False (and nothing done) while the page shows the dictionary.
bool CanChooseFileFormat(const ViewController& view);
void ApplyFileFormat(ViewController& view, const FileFormatValues& chosen);

// "Colors" (144): the gamma bar's position and its text, and the bars' page steps.
int GammaPosition(int gamma);
int GammaFromPosition(int position);
std::u16string GammaText(int position);
inline constexpr int kColourBarRange = 255;
inline constexpr int kGammaBarRange = 40000;
inline constexpr int BarPageStep(int range) { return (range + 1) / 15; }
// The working colours that differ become the colours; the colours are saved when one changed
// and "Gamma" written when it changed. True when the page must be painted again (its pictures
// decoded again first).
bool ApplyColours(ColorProfile& colours, int gammaPosition);

// "Miscellaneous options" (164).
struct MiscValues {
  bool allowMultiple = false;
  bool rotateButtons = true;
  bool limitAutorepeat = false;
  int fontCache = 6;    // fonts
  int fileBuffer = 16;  // KB
  int books = 64;
};
MiscValues CurrentMisc(const ViewController& view);
// The file block size stored for a typed number of KB: a power of two from 16384 up, or 8192.
int FileBufferToStore(int kilobytes);
void ApplyMisc(ViewController& view, FontCache& cache, const MiscValues& chosen);

// The file information of the About box.
std::u16string FileInformation(Book& book, const FilePos& position);

}  // namespace tovin
