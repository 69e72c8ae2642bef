/*
 * Chooses the format of a book from its first 2048 bytes and supplies the display names of
 * formats. ChooseFormat tries markup first, then picture signatures, and leaves the rest to
 * ChooseTextMode, which judges line ends and indentation over at most 50 lines. HTML has to be
 * tested before XML, because an HTML page may open with an XML declaration and would otherwise be
 * taken for FictionBook.
 */
#include "core/FormatChoice.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/BufferedFile.h"
#include "core/JpegSignature.h"

namespace tovin {

namespace {

constexpr int kSampleSize = 2048;
constexpr int kLinesLooked = 50;

bool StartsWith(const std::uint8_t* bytes, int n, const char* prefix) {
  int length = static_cast<int>(std::strlen(prefix));
  // Testing n first keeps memcmp within the sample.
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
    // An empty file arrives here at once and, having no LF, is answered as
    // kFormatMacLinePerParagraph.
    if (i == n) {
      ++lines;  // the line being read counts, even when empty
      break;
    }
    std::uint8_t byte = bytes[i++];
    // In CRLF text the CR counts towards the line, so 80 characters make a length of 81.
    if (byte != terminator) {
      if (length == 0 && byte == ' ') ++indented;
      ++length;
      continue;
    }
    // Only finished lines are tested, from the seventh on, so long lines before that decide
    // nothing. One such line settles the matter whatever the indentation.
    if (length > 80 && lines >= 6) return base;
    ++lines;
    length = 0;
  }
  // Relies on each indented format being numbered one above its line-per-paragraph format. Eleven
  // lines with four indented are enough; ten lines, or three indented, are not.
  return lines > 10 && indented > 3 ? base + 1 : base;
}

}  // namespace

std::u16string FormatName(int format) {
  switch (format) {
    case kFormatAuto:
      return u"Auto";
    case kFormatLinePerParagraph:
      return u"Line per paragraph";
    case kFormatIndentedFirstLine:
      return u"Indented first line";
    case kFormatMacLinePerParagraph:
      return u"MAC Line per paragraph";
    case kFormatMacIndentedFirstLine:
      return u"MAC Indented first line";
    case kFormatFictionBook:
      return u"XML";
    case kFormatPng:
      return u"PNG";
    case kFormatJpeg:
      return u"JPEG";
    case kFormatEpub:
      return u"EPUB";
    case kFormatHtml:
      return u"HTML";
    case kFormatMobi:
      return u"MOBI";
  }
  return u"Invalid format ID";
}

bool IsHtmlStart(const std::uint8_t* bytes, int n) {
  std::string_view text(reinterpret_cast<const char*>(bytes),
                        static_cast<std::size_t>(std::max(n, 0)));
  // UTF-16 after its byte-order mark: the markup's ASCII characters, as far as they go.
  bool little = text.starts_with("\xFF\xFE");
  if (little || text.starts_with("\xFE\xFF")) {
    std::string narrow;
    for (std::size_t k = 2; k + 1 < text.size(); k += 2) {
      char low = little ? text[k] : text[k + 1];
      char high = little ? text[k + 1] : text[k];
      if (high != 0 || static_cast<unsigned char>(low) >= 0x80) break;
      narrow += low;
    }
    // The recursion goes one level deep, as narrow holds only ASCII and cannot begin with a
    // byte-order mark.
    return !narrow.empty() && IsHtmlStart(reinterpret_cast<const std::uint8_t*>(narrow.data()),
                                          static_cast<int>(narrow.size()));
  }
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Only the text is lowered, so word must be given in lower case.
  auto startsWithLower = [&text](std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
      if (std::tolower(static_cast<unsigned char>(text[k])) != word[k]) return false;
    return true;
  };
  // Skips white space, processing instructions and comments before the root. One not closed within
  // the sample hides the root, and the answer is no.
  for (;;) {
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    text.remove_prefix(start);
    std::string_view end;
    if (text.starts_with("<?"))
      end = "?>";
    else if (text.starts_with("<!--"))
      end = "-->";
    else
      break;
    std::size_t at = text.find(end);
    if (at == std::string_view::npos) return false;
    text.remove_prefix(at + end.size());
  }
  if (startsWithLower("<!doctype")) {
    text.remove_prefix(9);
    std::size_t name = text.find_first_not_of(" \t\r\n");
    // Zero means no white space followed the doctype keyword.
    if (name == std::string_view::npos || name == 0) return false;
    text.remove_prefix(name);
    // The name must end there: "HTML PUBLIC" passes, "html5" does not.
    return startsWithLower("html") &&
           (text.size() == 4 || !std::isalnum(static_cast<unsigned char>(text[4])));
  }
  return startsWithLower("<html") &&
         (text.size() == 5 || !std::isalnum(static_cast<unsigned char>(text[5])));
}

int ChooseFormat(BufferedFile& file) {
  std::uint8_t bytes[kSampleSize];
  file.Seek(0);
  int n = file.Read(bytes, kSampleSize);
  if (IsHtmlStart(bytes, n)) return kFormatHtml;
  // XML that IsHtmlStart turned down counts as FictionBook without a look at its root element.
  if (n > 8 && (StartsWith(bytes, n, "<?xml") || StartsWith(bytes, n, "\xEF\xBB\xBF<?xml")))
    return kFormatFictionBook;
  if (StartsWith(bytes, n, "\x89PNG")) return kFormatPng;
  if (IsJpegStart(bytes, static_cast<std::size_t>(n))) return kFormatJpeg;
  return ChooseTextMode(bytes, n);
}

}  // namespace tovin
