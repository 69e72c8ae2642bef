#include "view/PageLinks.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "core/Paragraph.h"
#include "layout/HighlightSpans.h"
#include "layout/TextFormatter.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "view/ClickActions.h"
#include "view/PageText.h"

namespace tovin {

namespace {

// The highlights' note marks of the page, each by the position of the character it follows,
// over the highlight's piece of its line.
std::map<FilePos, LinkStop> NoteMarks(Book& book, const TextFormatter& formatter) {
  std::map<FilePos, LinkStop> marks;
  const HighlightList& list = book.State().Highlights();
  if (list.Empty()) return marks;
  for (int column = 0; column < formatter.ColumnCount(); ++column) {
    const int left = column * formatter.ColumnWidth() + formatter.Margin();
    for (const LineRecord& line : formatter.ColumnLines(column))
      for (const HighlightSpan& span : LineHighlightSpans(line, list)) {
        if (!span.noteMark || span.to <= span.from) continue;
        const FilePos& at = line.position;
        const auto from = static_cast<int>(span.from);
        const auto to = static_cast<int>(span.to);
        marks[{at.para, at.offset + to - 1, at.body}] = {
            LinkStop::Kind::HighlightNote,
            {{at.para, at.offset + from, at.body}, to - from},
            list[span.highlight].note,
            {NoteMarkRect(line, span, left + line.x, line.y)},
            {}};
      }
  }
  return marks;
}

// The links of the paragraph being read, by where they start: a character belongs to the one
// starting last before it, as the innermost of links one inside another.
struct ParagraphLinks {
  std::optional<std::pair<int, int>> id;  // body and paragraph
  Paragraph paragraph;
  std::vector<std::size_t> byStart;  // indexes of its items with characters

  void Load(Book& book, const FilePos& pos) {
    if (id == std::pair{pos.body, pos.para}) return;
    id = {pos.body, pos.para};
    paragraph = book.GetParagraph(pos.body, pos.para);
    byStart.clear();
    // A picture is no link, as a click on it follows none.
    if (paragraph.flags & kParaPicture) return;
    const auto items = paragraph.Items();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].length > 0) byStart.push_back(i);
    std::stable_sort(byStart.begin(), byStart.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].start < items[b].start; });
  }
  std::optional<std::size_t> At(int offset) const {
    const auto items = paragraph.Items();
    auto after = std::upper_bound(byStart.begin(), byStart.end(), offset,
                                  [&](int o, std::size_t i) { return o < items[i].start; });
    if (after == byStart.begin()) return std::nullopt;
    const ParagraphItem& item = items[*--after];
    if (offset >= item.start + item.length) return std::nullopt;
    return *after;
  }
};

std::optional<LinkStop> StopOf(Book& book, const Paragraph& paragraph, const ParagraphItem& item,
                               const FilePos& at, bool notePopups) {
  const ClickAction action = ActionForLink(book, item, notePopups);
  if (action.kind != ClickAction::Kind::FollowLink && action.kind != ClickAction::Kind::NotePopup)
    return std::nullopt;
  const std::u16string_view text = paragraph.Text();
  const auto start = static_cast<std::size_t>(std::clamp(item.start, 0, paragraph.Length()));
  const auto length = static_cast<std::size_t>(item.length);
  return LinkStop{
      action.kind == ClickAction::Kind::NotePopup ? LinkStop::Kind::Note : LinkStop::Kind::Link,
      {{at.para, item.start, at.body}, item.length},
      std::u16string(text.substr(start, length)),
      {},
      action.target};
}

}  // namespace

std::vector<LinkStop> PageLinks(Book& book, const TextFormatter& formatter, bool notePopups) {
  std::map<FilePos, LinkStop> marks = NoteMarks(book, formatter);
  const PageText page(formatter);
  std::vector<LinkStop> stops;
  // Each link met, by body, paragraph and item: the stop it made, if any.
  std::map<std::tuple<int, int, std::size_t>, std::optional<std::size_t>> seen;
  // The line each stop's last box stands on, so a link's characters on one line make one box.
  std::vector<std::size_t> lineOfBox;
  ParagraphLinks links;
  for (std::size_t l = 0; l < page.Lines().size(); ++l) {
    const PageText::Line& line = page.Lines()[l];
    for (int k = line.start; k < line.end; ++k) {
      const std::optional<FilePos> pos = page.PositionOf(k);
      if (!pos) continue;
      links.Load(book, *pos);
      if (const std::optional<std::size_t> item = links.At(pos->offset)) {
        const auto [link, met] = seen.try_emplace({pos->body, pos->para, *item});
        if (met) {
          std::optional<LinkStop> stop =
              StopOf(book, links.paragraph, links.paragraph.Items()[*item], *pos, notePopups);
          if (stop) {
            link->second = stops.size();
            stops.push_back(std::move(*stop));
            lineOfBox.push_back(page.Lines().size());
          }
        }
        if (const std::optional<std::size_t> index = link->second) {
          std::vector<Rect>& boxes = stops[*index].boxes;
          const Rect box = page.CharacterBox(k);
          if (lineOfBox[*index] == l) {
            Rect& last = boxes.back();
            last = {std::min(last.left, box.left), std::min(last.top, box.top),
                    std::max(last.right, box.right), std::max(last.bottom, box.bottom)};
          } else {
            boxes.push_back(box);
            lineOfBox[*index] = l;
          }
        }
      }
      if (auto mark = marks.find(*pos); mark != marks.end()) {
        stops.push_back(std::move(mark->second));
        lineOfBox.push_back(l);
        marks.erase(mark);
      }
    }
  }
  return stops;
}

}  // namespace tovin
