#include "layout/HyphenationLanguage.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include "core/Document.h"
#include "core/TextFile.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

// Enough text to tell the script of a book; a few paragraphs are fetched at most.
constexpr std::size_t kSampleLetters = 2000;
constexpr int kSampleParagraphs = 50;

// A FictionBook shows its description as its last body, one item a paragraph: the title's
// "lang" item, the first one, names the book's language.
std::u16string DescribedLanguage(TextFile& book) {
  constexpr std::u16string_view kItem = u"\u00A0\u00A0lang: ";
  const int body = book.BodyCount() - 1;
  if (body < 1 || book.BodyName(body) != kDescriptionBody) return {};
  for (int p = 0; p < book.ParagraphCount(body); ++p) {
    const Paragraph paragraph = book.GetParagraph(body, p);
    const std::u16string_view text = paragraph.Text();
    if (!text.starts_with(kItem)) continue;
    std::u16string_view language = text.substr(kItem.size());
    while (!language.empty() && language.back() == u' ') language.remove_suffix(1);
    return std::u16string(language);
  }
  return {};
}

}  // namespace

std::string ChooseHyphenationLanguage(std::u16string_view bookLanguage, std::u16string_view sample,
                                      std::string_view locale) {
  if (!bookLanguage.empty()) return ToUtf8(bookLanguage);
  std::size_t cyrillic = 0;
  std::size_t latin = 0;
  for (char16_t c : sample) {
    if (!u_isalpha(c)) continue;
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(c, &status);
    if (script == USCRIPT_CYRILLIC) ++cyrillic;
    if (script == USCRIPT_LATIN) ++latin;
  }
  if (cyrillic > 0 && cyrillic >= latin) return "ru";
  if (latin > 0) return "en";
  return std::string(locale);
}

std::u16string DeclaredLanguage(TextFile& book) {
  std::u16string language = book.Language();
  return language.empty() ? DescribedLanguage(book) : language;
}

std::string HyphenationLanguageOf(Document& document, TextFormatter& formatter,
                                  std::string_view locale) {
  const std::u16string described = DeclaredLanguage(document.Main());
  if (!described.empty()) return ChooseHyphenationLanguage(described, {}, locale);
  std::u16string sample;
  const int count = document.Main().ParagraphCount(0);
  // Read as the formatter reads them, so the paragraph its first page shows is decoded once;
  // only the sample's share of a paragraph is copied.
  for (int p = 0; p < count && p < kSampleParagraphs && sample.size() < kSampleLetters; ++p)
    sample += formatter.ReadParagraph(0, p).Text().substr(0, kSampleLetters - sample.size());
  return ChooseHyphenationLanguage({}, sample, locale);
}

}  // namespace tovin
