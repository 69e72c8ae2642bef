/*
 * Reads the settings into plain values for the dialogs and writes back what was chosen. The
 * Current functions collect values from the view, the book and the parameters; the Apply functions
 * store the choice and pass it on to the view or the font cache where these must follow at once.
 * Gamma, the file buffer and the instance flag are stored in another form than they are shown, and
 * small conversions map between the two.
 */
#include "app/OptionsRules.h"

#include <algorithm>
#include <cstdio>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/FileSource.h"
#include "core/FormatChoice.h"
#include "core/TextFile.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Format.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "settings/ColorProfile.h"
#include "settings/LayoutOptions.h"
#include "settings/Parameters.h"
#include "view/ViewController.h"

namespace tovin {

namespace {

constexpr int kSmallestBlock = 8192;
constexpr int kBlockFloor = 16384;

std::u16string EncodingName(int index) { return std::u16string(CodePageName(index).value_or(u"")); }

// The chosen name, or "Auto, detected: " and the one the reader found; plain "Auto" when the
// reader chose none (an XML book names its own encoding).
std::u16string ChoiceName(int chosen, int detected, std::u16string (*name)(int)) {
  if (chosen >= 0) return name(chosen);
  const std::u16string found = detected >= 0 ? name(detected) : std::u16string();
  return found.empty() ? u"Auto" : FormatText(u"Auto, detected: %s", {found});
}

}  // namespace

DisplayValues CurrentDisplay(const ViewController& view) {
  return {view.Display(), view.Layout().columns};
}

void ApplyDisplay(ViewController& view, const DisplayValues& chosen) {
  const bool display = !(chosen.display == view.Display());
  const bool columns = chosen.columns != view.Layout().columns;
  if (display) SaveDisplayOptions(chosen.display);
  // Starts from the view's layout so that the options this dialog does not show keep their values.
  LayoutOptions layout = view.Layout();
  if (columns) {
    layout.columns = chosen.columns;
    SaveLayoutOptions(layout);
  }
  if (display || columns) view.UseOptions(chosen.display, layout);
}

FileFormatValues CurrentFileFormat(Book& book) {
  return {book.Format(), book.Encoding(), GetParameter(parameter::kDefEncoding)};
}

bool CanChooseFileFormat(const ViewController& view) {
  return view.GetDocument() && view.Formatter() && view.Formatter()->PageStart().body != -1;
}

void ApplyFileFormat(ViewController& view, const FileFormatValues& chosen) {
  if (!CanChooseFileFormat(view)) return;
  // The default encoding is stored before the reparse and stays stored even if that fails; the
  // page moves to the start after a success alone.
  if (chosen.defaultEncoding != GetParameter(parameter::kDefEncoding))
    WriteParameter(parameter::kDefEncoding, chosen.defaultEncoding);
  if (view.GetDocument()->Reparse(chosen.format, chosen.encoding, nullptr)) view.ShowFromStart();
}

// A stored 1800000 becomes position 8000, shown as 1.80, and goes back to 1800000. The bar moves
// in steps of 100, so a smaller remainder is dropped, and values outside 1000000 to 5000000 land
// on the nearer end.
int GammaPosition(int gamma) { return std::clamp(gamma / 100 - 10000, 0, kGammaBarRange); }

int GammaFromPosition(int position) { return position * 100 + 1000000; }

std::u16string GammaText(int position) {
  char text[16];
  std::snprintf(text, sizeof text, "%1.2f", (position + 10000) * 0.0001);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

bool ApplyColours(ColorProfile& colours, int gammaPosition) {
  bool colourChanged = false;
  for (int k = 0; k < ColorProfile::kCount; ++k)
    if (colours.Working(k) != colours.Get(k)) {
      colours.Set(k, colours.Working(k));
      colourChanged = true;
    }
  const int gamma = GammaFromPosition(gammaPosition);
  const bool gammaChanged = gamma != GetParameter(parameter::kGamma);
  if (colourChanged) colours.SaveColors();
  if (gammaChanged) WriteParameter(parameter::kGamma, gamma);
  return colourChanged || gammaChanged;
}

MiscValues CurrentMisc(const ViewController& view) {
  MiscValues values;
  // The parameter holds the opposite, that one instance is allowed; ApplyMisc turns it round again
  // when it writes.
  values.allowMultiple = !AllowOnlyOneInstance();
  values.rotateButtons = view.Layout().rotateButtons != 0;
  values.limitAutorepeat = view.Layout().limitAutorepeat != 0;
  values.fontCache = GetParameter(parameter::kFontCacheSize);
  values.fileBuffer = GetParameter(parameter::kFileBufSize) / 1024;
  values.books = GetParameter(parameter::kNumBookmarks);
  return values;
}

// 100 KB is 102400 bytes; doubling from 16384 stops at 65536, since 131072 would exceed it.
// Anything up to 15 KB gives 8192. Clamping before the multiplication rules out overflow and caps
// the result at 1048576.
int FileBufferToStore(int kilobytes) {
  const int bytes = std::clamp(kilobytes, 8, 1024) * 1024;
  if (bytes < kBlockFloor) return kSmallestBlock;
  int size = kBlockFloor;
  while (size * 2 <= bytes) size *= 2;
  return size;
}

void ApplyMisc(ViewController& view, FontCache& cache, const MiscValues& chosen) {
  if (chosen.allowMultiple != !AllowOnlyOneInstance())
    WriteParameter(parameter::kAllowOnlyOneInstance, chosen.allowMultiple ? 0 : 1);
  LayoutOptions layout = view.Layout();
  if (chosen.rotateButtons != (layout.rotateButtons != 0) ||
      chosen.limitAutorepeat != (layout.limitAutorepeat != 0)) {
    layout.rotateButtons = chosen.rotateButtons;
    layout.limitAutorepeat = chosen.limitAutorepeat;
    SaveLayoutOptions(layout);
    view.UseOptions(view.Display(), layout);
  }
  // Compared in the form that is stored, so a typed number that converts to the present size
  // writes nothing. The running cache gets a new capacity at once.
  const int fonts = FontCacheSizeToStore(chosen.fontCache);
  if (fonts != GetParameter(parameter::kFontCacheSize)) {
    WriteParameter(parameter::kFontCacheSize, fonts);
    cache.SetCapacity(fonts);
  }
  const int buffer = FileBufferToStore(chosen.fileBuffer);
  if (buffer != GetParameter(parameter::kFileBufSize))
    WriteParameter(parameter::kFileBufSize, buffer);
  if (chosen.books != GetParameter(parameter::kNumBookmarks))
    WriteParameter(parameter::kNumBookmarks, chosen.books);
}

std::u16string FileInformation(Book& book, const FilePos& position) {
  BufferedFile& file = book.Source();
  // Paragraphs are counted in the body that holds the position, while the detected format and
  // encoding come from the main one.
  TextFile& text = book.TextFileFor(position.body);
  // The text's own compression has priority; without one, the file source describes itself.
  std::u16string compression = text.Compression();
  if (compression.empty()) compression = file.Source().Describe();
  return FormatText(
      u"File: %s\r\nSize: %d byte(s), %d paragraph(s)\r\n\r\nFormat: %s\r\nEncoding: %s\r\n"
      u"Compression: %s\r\n\r\nPosition: %d:%d",
      {book.State().Path(), file.Size(), text.ParagraphCount(position.body),
       ChoiceName(book.Format(), book.Main().Format(), &FormatName),
       ChoiceName(book.Encoding(), book.Main().Encoding(), &EncodingName), compression,
       position.para, position.offset});
}

}  // namespace tovin
