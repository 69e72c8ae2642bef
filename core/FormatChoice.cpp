#include "core/FormatChoice.h"

#include <cstdint>
#include <cstring>

#include "core/BufferedFile.h"
#include "core/JpegSignature.h"

namespace tovin {

namespace {

constexpr int kSampleSize = 2048;
constexpr int kLinesLooked = 50;

bool StartsWith(const std::uint8_t* bytes, int n, const char* prefix) {
  int length = static_cast<int>(std::strlen(prefix));
  return n >= length && std::memcmp(bytes, prefix, static_cast<std::size_t>(length)) == 0;
}

// Plain text: the line end is LF when one occurs, else CR; many lines starting with a space
// mean paragraphs begin with an indented line.
int ChooseTextMode(const std::uint8_t* bytes, int n) {
  bool lf = std::memchr(bytes, '\n', static_cast<std::size_t>(n)) != nullptr;
  std::uint8_t terminator = lf ? '\n' : '\r';
  int base = lf ? kFormatLinePerParagraph : kFormatMacLinePerParagraph;
  int lines = 0;
  int indented = 0;
  int length = 0;
  int i = 0;
  while (lines < kLinesLooked) {
    if (i == n) {
      ++lines;  // the line being read counts, even when empty
      break;
    }
    std::uint8_t byte = bytes[i++];
    if (byte != terminator) {
      if (length == 0 && byte == ' ') ++indented;
      ++length;
      continue;
    }
    if (length > 80 && lines >= 6) return base;
    ++lines;
    length = 0;
  }
  return lines > 10 && indented > 3 ? base + 1 : base;
}

}  // namespace

std::u16string FormatName(int format) {
  switch (format) {
    case kFormatAuto: return u"Auto";
    case kFormatLinePerParagraph: return u"Line per paragraph";
    case kFormatIndentedFirstLine: return u"Indented first line";
    case kFormatMacLinePerParagraph: return u"MAC Line per paragraph";
    case kFormatMacIndentedFirstLine: return u"MAC Indented first line";
    case kFormatFictionBook: return u"XML";
    case kFormatPng: return u"PNG";
    case kFormatJpeg: return u"JPEG";
    case kFormatEpub: return u"EPUB";
  }
  return u"Invalid format ID";
}

int ChooseFormat(BufferedFile& file) {
  std::uint8_t bytes[kSampleSize];
  file.Seek(0);
  int n = file.Read(bytes, kSampleSize);
  if (n > 8 && (StartsWith(bytes, n, "<?xml") || StartsWith(bytes, n, "\xEF\xBB\xBF<?xml")))
    return kFormatFictionBook;
  if (StartsWith(bytes, n, "\x89PNG")) return kFormatPng;
  if (IsJpegStart(bytes, static_cast<std::size_t>(n))) return kFormatJpeg;
  return ChooseTextMode(bytes, n);
}

}  // namespace tovin
