/*
 * Presents an HTML file as a source of blocks and settles two questions from its first bytes:
 * whether it is to be treated as XML, and which encoding to name when the page declares none. The
 * constructor reads the head, decides both and rewinds. Reading and seeking then go straight to
 * the underlying file and share its position.
 */
#include "formats/html/HtmlDocument.h"

#include <algorithm>
#include <vector>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/EncodingDetection.h"
#include "formats/html/XmlLikeHead.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

bool StartsWithXmlDeclaration(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  return head.starts_with("<?xml");
}

// Whether the html element declares the XHTML namespace as its default, as pages written as
// XHTML do without an XML declaration.
bool DeclaresXhtml(std::string_view head) {
  // The search is case-sensitive, as element names are in XHTML.
  std::size_t start = head.find("<html");
  if (start == std::string_view::npos) return false;
  // If the tag is not closed within the head, the length becomes huge and substr cuts it to what
  // is there.
  std::string_view tag = head.substr(start, head.find('>', start) - start);
  for (std::string_view declaration :
       {"xmlns=\"http://www.w3.org/1999/xhtml\"", "xmlns='http://www.w3.org/1999/xhtml'"})
    if (tag.find(declaration) != std::string_view::npos) return true;
  return false;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

// Gives the name of a detected encoding, or an empty string when the text has a byte order mark,
// declares an encoding, is plain ASCII or yields no name to pass on.
std::string UndeclaredEncoding(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF") || head.starts_with("\xFF\xFE") ||
      head.starts_with("\xFE\xFF"))
    return {};
  // The HTML reader looks for a meta charset as far as the detection sample.
  std::string lower = Lower(head.substr(0, kDetectionSample));
  // A missing "encoding" is npos, which is never less than the position of "?>", so a declaration
  // such as <?xml version="1.0"?> does not count as naming one.
  if (lower.find("charset") != std::string::npos ||
      (StartsWithXmlDeclaration(lower) && lower.find("encoding") < lower.find("?>")))
    return {};
  // Markup is ASCII: the detection looks from the first letter that is not.
  std::size_t letters = 0;
  while (letters < head.size() && static_cast<unsigned char>(head[letters]) < 0x80) ++letters;
  if (letters == head.size()) return {};
  int index = DetectCodePage(head.data() + letters, head.size() - letters);
  int number = CodePageNumber(index);
  // UTF-8 (65001) and Windows-1252 are answered like no finding at all.
  if (number == 65001 || number == 1252) return {};
  std::optional<std::u16string_view> name = CodePageName(index);
  return name ? ToUtf8(*name) : std::string();
}

HtmlDocument::HtmlDocument(BufferedFile& book, std::string path)
    : DocumentSource(book.Source().Name(), book.Source().BlockSizeOf()),
      book_(book),
      path_(std::move(path)),
      size_(book.Size()) {
  std::vector<std::uint8_t> head(kHeadBytes);
  book_.Seek(0);
  // A failed read counts as an empty head, so the tests below run on no bytes.
  int got = std::max(book_.Read(head.data(), static_cast<int>(kHeadBytes)), 0);
  std::string_view bytes(reinterpret_cast<const char*>(head.data()), static_cast<std::size_t>(got));
  xml_ = StartsWithXmlDeclaration(bytes) || DeclaresXhtml(bytes) || LooksLikeXml(bytes);
  encoding_ = UndeclaredEncoding(bytes);
  // Reading the head moved the position; without this the first ReadBlock would start behind it.
  book_.Seek(0);
}

// A failed read is reported as 0 bytes, so callers never see a negative count.
int HtmlDocument::ReadBlock(std::uint8_t* buffer) {
  return std::max(book_.Read(buffer, BlockSizeOf()), 0);
}

void HtmlDocument::Seek(std::uint32_t offset) { book_.Seek(offset); }

}  // namespace tovin
