/*
 * Presents a dictionary as a book whose positions are simply line numbers, so start, end and
 * position queries need no character counts. A request for a paragraph, or for its length, fetches
 * the whole article again and cuts one line out of it; no text is kept between calls. FindAnchor
 * returns a line number that GetParagraph accepts.
 */
#include "dict/DictionaryText.h"

#include <algorithm>

#include "core/Attr.h"

namespace tovin {

namespace {

constexpr char16_t kNoBreakSpace = 0x00A0;

TextFileSetup SetupFor(DicFile& dic) {
  TextFileSetup setup;
  setup.file = &dic.File();
  setup.encoding = dic.CodePageIndex();
  return setup;
}

}  // namespace

DictionaryText::DictionaryText(std::unique_ptr<DicFile> dic)
    : TextFile(SetupFor(*dic)), dic_(std::move(dic)) {}

Paragraph DictionaryText::GetParagraph(int, int para) {
  if (para < 0 || para >= Lines()) return {};
  const auto line = static_cast<std::uint32_t>(para);
  const std::uint32_t word = dic_->WordAtLine(line);
  const std::uint32_t first = dic_->FirstLine(word);
  const std::u16string article = dic_->ArticleText(word);
  if (line < first) return {};
  std::size_t start = 0;
  for (std::uint32_t skip = line - first; skip > 0; --skip) {
    const std::size_t lf = article.find(u'\n', start);
    if (lf == std::u16string::npos) return {};
    start = lf + 1;
  }
  const std::size_t end = std::min(article.find(u'\n', start), article.size());
  std::u16string text = article.substr(start, end - start);
  // Must come before the headword search below: two plain spaces of indent would end the headword
  // at 0 and leave nothing bold.
  for (char16_t& c : text) {
    if (c != u' ') break;
    c = kNoBreakSpace;
  }
  std::vector<Attr> attrs(text.size(), 0);
  if (line == first) {
    const std::size_t headword = std::min(text.find(u"  "), text.size());
    std::fill_n(attrs.begin(), headword, kAttrBold);
  }
  return Paragraph(std::move(text), std::move(attrs));
}

int DictionaryText::ParagraphCount(int) { return Lines(); }

int DictionaryText::ParagraphLength(int body, int para) {
  return GetParagraph(body, para).Length();
}

int DictionaryText::ParagraphStart(int, int para) { return std::clamp(para, 0, Lines()); }

int DictionaryText::EndPosition(int) { return Lines(); }

int DictionaryText::ParagraphAt(int, int position) {
  return position >= 0 && position <= Lines() ? position : 0;
}

bool DictionaryText::FindAnchor(std::u16string_view name, FilePos& out) {
  const DicMatch match = dic_->Lookup(name);
  if (!match.found) return false;
  out = FilePos{static_cast<int>(dic_->FirstLine(match.word)), 0, 0};
  return true;
}

}  // namespace tovin
