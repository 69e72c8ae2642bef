#include "view/PageLinks.h"

#include <algorithm>
#include <optional>
#include <span>

#include "core/Paragraph.h"
#include "layout/HighlightSpans.h"
#include "layout/TextFormatter.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "view/ClickActions.h"
#include "view/PageText.h"

namespace tovin {

namespace {

// A highlight's note mark: after the character at last, over the highlight's piece of its line.
struct NoteMark {
  FilePos last;
  LinkStop stop;
};

std::vector<NoteMark> NoteMarks(Book& book, const TextFormatter& formatter) {
  std::vector<NoteMark> marks;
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
        LinkStop stop{LinkStop::Kind::HighlightNote,
                      {{at.para, at.offset + from, at.body}, to - from},
                      list[span.highlight].note,
                      {NoteMarkRect(line, span, left + line.x, line.y)},
                      {}};
        marks.push_back({{at.para, at.offset + to - 1, at.body}, std::move(stop)});
      }
  }
  return marks;
}

// A link of the page as it is met: the stop it makes, if any.
struct SeenLink {
  int body;
  int para;
  std::size_t item;
  std::optional<std::size_t> stop;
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
  std::vector<NoteMark> marks = NoteMarks(book, formatter);
  const PageText page(formatter);
  std::vector<LinkStop> stops;
  std::vector<SeenLink> seen;
  // The stop each line last added to, so a link's characters on one line make one box.
  std::vector<std::size_t> lineOfBox;
  Paragraph paragraph;
  std::optional<std::pair<int, int>> loaded;
  for (std::size_t l = 0; l < page.Lines().size(); ++l) {
    const PageText::Line& line = page.Lines()[l];
    for (int k = line.start; k < line.end; ++k) {
      const std::optional<FilePos> pos = page.PositionOf(k);
      if (!pos) continue;
      if (loaded != std::pair{pos->body, pos->para}) {
        paragraph = book.GetParagraph(pos->body, pos->para);
        loaded = {pos->body, pos->para};
      }
      // A picture is no link, as a click on it follows none.
      const std::span<const ParagraphItem> items =
          paragraph.flags & kParaPicture ? std::span<const ParagraphItem>() : paragraph.Items();
      for (std::size_t i = 0; i < items.size(); ++i) {
        const ParagraphItem& item = items[i];
        if (pos->offset < item.start || pos->offset >= item.start + item.length) continue;
        auto link = std::find_if(seen.begin(), seen.end(), [&](const SeenLink& s) {
          return s.body == pos->body && s.para == pos->para && s.item == i;
        });
        if (link == seen.end()) {
          std::optional<LinkStop> stop = StopOf(book, paragraph, item, *pos, notePopups);
          std::optional<std::size_t> index;
          if (stop) {
            index = stops.size();
            stops.push_back(std::move(*stop));
            lineOfBox.push_back(page.Lines().size());
          }
          link = seen.insert(seen.end(), {pos->body, pos->para, i, index});
        }
        if (!link->stop) continue;
        LinkStop& stop = stops[*link->stop];
        const Rect box = page.CharacterBox(k);
        if (lineOfBox[*link->stop] == l) {
          Rect& last = stop.boxes.back();
          last = {std::min(last.left, box.left), std::min(last.top, box.top),
                  std::max(last.right, box.right), std::max(last.bottom, box.bottom)};
        } else {
          stop.boxes.push_back(box);
          lineOfBox[*link->stop] = l;
        }
      }
      for (NoteMark& mark : marks)
        if (mark.last == *pos) {
          stops.push_back(std::move(mark.stop));
          lineOfBox.push_back(l);
        }
    }
  }
  return stops;
}

}  // namespace tovin
