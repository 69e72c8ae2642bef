/*
 * Finds the title and author to show for a book. DescribeBook picks a description body, reads
 * labelled lines from its top while remembering the first two unlabelled ones, and settles at the
 * end which of the two sources counts. The file name steps in last, whenever the title is still
 * empty.
 */
#include "records/BookTitle.h"

#include <algorithm>
#include <optional>

#include "core/Document.h"
#include "core/TextFile.h"

namespace tovin {

namespace {

// The description indents its lines with no-break spaces.
bool IsPad(char16_t c) { return c == u' ' || c == u'\u00A0'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsPad(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsPad(text.back())) text.remove_suffix(1);
  return text;
}

// Searches from the last body down, so the highest-numbered match wins; body 0 is never
// considered.
std::optional<int> DescriptionBody(TextFile& file) {
  for (int body = file.BodyCount() - 1; body > 0; --body)
    if (file.BodyName(body) == kDescriptionBody) return body;
  return std::nullopt;
}

std::u16string BareName(std::u16string_view path) {
  const std::size_t cut = path.find_last_of(u"\\/");
  std::u16string_view name = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
  const std::size_t dot = name.find_last_of(u'.');
  // A leading dot is kept as part of the name: ".notes" stays whole, while "a.b.txt" becomes
  // "a.b".
  if (dot != std::u16string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::u16string(name);
}

}  // namespace

BookTitle DescribeBook(Document& document, std::u16string_view fileName) {
  BookTitle found;
  TextFile& file = document.Main();
  if (const std::optional<int> body = DescriptionBody(file)) {
    // The labels stand near its top; a long description is not read through.
    const int count = std::min(file.ParagraphCount(*body), 200);
    std::u16string first[2];
    int plain = 0;
    for (int para = 0; para < count && (found.title.empty() || found.author.empty()); ++para) {
      const Paragraph paragraph = file.GetParagraph(*body, para);
      const std::u16string_view text = Trimmed(paragraph.Text());
      if (text.starts_with(u"book-title:") && found.title.empty())
        found.title = Trimmed(text.substr(11));
      else if (text.starts_with(u"author:") && found.author.empty())
        found.author = Trimmed(text.substr(7));
      else if (plain < 2 && !text.empty())
        first[plain++] = text;
    }
    // One label is enough to drop the fallback: with only an author line, the title comes from the
    // file name, not from first[0].
    const bool labelled = !found.title.empty() || !found.author.empty();
    if (!labelled) {
      found.title = first[0];
      found.author = first[1];
    }
  }
  if (found.title.empty()) found.title = BareName(fileName);
  return found;
}

}  // namespace tovin
