/*
 * Turns stretches of a book into plain text: RangeText gathers the paragraphs between two
 * positions of one body, and OneLine squeezes text into a single line. Both cut at a limit and add
 * the ellipsis on top of it.
 */
#include "records/HighlightText.h"

#include <algorithm>

#include "core/Document.h"
#include "core/TableCell.h"
#include "core/TextFile.h"

namespace tovin {

namespace {

constexpr char16_t kEllipsis = u'\u2026';

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

std::u16string RangeText(Document& document, const FilePos& start, const FilePos& end,
                         std::size_t limit) {
  std::u16string text;
  if (!(start < end) || start.body != end.body || start.body < 0) return text;
  TextFile& file = document.TextFileFor(start.body);
  if (start.body >= file.BodyCount()) return text;
  const int last = std::min(end.para, file.ParagraphCount(start.body) - 1);
  TableCell before;
  for (int para = std::max(start.para, 0); para <= last; ++para) {
    const Paragraph paragraph = file.GetParagraph(start.body, para);
    if (para > std::max(start.para, 0)) text += CopyBreak(before, paragraph.cell, u"\n");
    before = paragraph.cell;
    const std::u16string_view whole = paragraph.Text();
    // Offsets cut only the first and last paragraphs; those between are taken whole.
    const auto from = para == start.para ? static_cast<std::size_t>(std::max(start.offset, 0)) : 0;
    const std::size_t to =
        para == end.para ? static_cast<std::size_t>(std::max(end.offset, 0)) : whole.size();
    if (from < std::min(to, whole.size()))
      text.append(whole.substr(from, std::min(to, whole.size()) - from));
    // Checked after each paragraph, so a huge range stops early; text of exactly limit characters
    // stays uncut.
    if (text.size() > limit) {
      text.resize(limit);
      text += kEllipsis;
      break;
    }
  }
  return text;
}

std::u16string OneLine(std::u16string_view text, std::size_t limit) {
  std::u16string line;
  bool blank = false;
  for (char16_t c : text) {
    if (IsBlank(c)) {
      blank = true;
      continue;
    }
    // A run of blanks is owed until the next visible character, so blanks at either end vanish: "
    // a \n b " gives "a b".
    if (blank && !line.empty()) line += u' ';
    blank = false;
    if (line.size() >= limit) {
      line += kEllipsis;
      break;
    }
    line += c;
  }
  return line;
}

}  // namespace tovin
