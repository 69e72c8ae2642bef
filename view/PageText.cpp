/*
 * Flattens laid-out lines into one string and answers questions about it by offset, point or book
 * position. Both constructors give each line a box in page coordinates and pass the list to Build,
 * which adds characters through Append. That keeps text_, boxes_ and positions_ the same length,
 * so one offset indexes all three, while lines_ holds consecutive half-open ranges of those
 * offsets. The queries only read these arrays and need no formatter afterwards.
 */
#include "view/PageText.h"

#include <algorithm>

#include "core/Attr.h"
#include "layout/LineOrder.h"
#include "layout/LineRecord.h"
#include "layout/TextFormatter.h"

namespace tovin {

namespace {

int Width(const LineRecord& line) {
  int width = 0;
  for (int w : line.widths) width += w;
  return width;
}

int BookCharacters(const LineRecord& line) {
  // The clamp keeps indexing inside the text and leaves out anything drawn after the book's
  // characters, such as a hyphen: 11 units of text with a length of 10 give 10.
  return std::clamp(line.length, 0, static_cast<int>(line.text.size()));
}

// Whether the next line goes on with the same paragraph after spaces the break swallowed.
bool BrokeAtSpaces(const LineRecord& line, const LineRecord* next) {
  if (!next || (line.flags & LineLast)) return false;
  const FilePos& a = line.position;
  const FilePos& b = next->position;
  // A gap between the lines means characters were skipped. After a line at offset 40 of length 20,
  // a next line at 62 lost two, while one at 60 continues a cut word.
  return a.body == b.body && a.para == b.para && b.offset > a.offset + line.length;
}

bool IsSpace(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\n'; }

// A picture slice that goes on with the picture of the line before it.
bool ContinuesPicture(const LineRecord& line, const LineRecord* previous) {
  return previous && (line.flags & LineImage) && (previous->flags & LineImage) &&
         previous->position.body == line.position.body &&
         previous->position.para == line.position.para;
}

}  // namespace

PageText::PageText(const TextFormatter& formatter) {
  std::vector<PlacedLine> placed;
  const int left = formatter.Margin();
  for (int column = 0; column < formatter.ColumnCount(); ++column) {
    const int columnLeft = column * formatter.ColumnWidth() + left;
    for (const LineRecord& line : formatter.ColumnLines(column)) {
      // A picture stands centred in the column's text area.
      const int width =
          line.flags & LineImage ? std::max(formatter.TextWidth() - 2 * line.x, 1) : Width(line);
      // For a picture with line.x 50 in a text area 300 wide, the width above is 300 - 100 = 200,
      // which leaves equal space on both sides.
      const int x = columnLeft + line.x;
      placed.push_back({&line, {x, line.y, x + width, line.y + line.height}});
    }
  }
  Build(placed);
}

PageText::PageText(std::span<const LineRecord> lines, Point origin) {
  std::vector<PlacedLine> placed;
  for (const LineRecord& line : lines) {
    const int x = origin.x + line.x;
    const int top = origin.y + line.y;
    placed.push_back({&line, {x, top, x + Width(line), top + line.height}});
  }
  Build(placed);
}

void PageText::Build(const std::vector<PlacedLine>& placed) {
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const LineRecord& line = *placed[i].record;
    const Rect& box = placed[i].box;
    const LineRecord* previous = i > 0 ? placed[i - 1].record : nullptr;
    const LineRecord* next = i + 1 < placed.size() ? placed[i + 1].record : nullptr;
    // Later slices add no text, so a picture is read once. lines_ cannot be empty here, because
    // the first placed line has no previous one and always adds an entry.
    if (ContinuesPicture(line, previous)) {
      Line& last = lines_.back();
      // Only a slice directly below extends the box; one that continues in another column would
      // stretch it over unrelated text.
      if (last.box.left == box.left && last.box.bottom == box.top) last.box.bottom = box.bottom;
      continue;
    }
    const int start = Length();
    // The line's end: at its left when it reads from right to left.
    const int after = line.flags & LineRightToLeft ? box.left : box.right;
    // Zero width, so OffsetAt can never land on an added line feed or space.
    const Rect end = {after, box.top, after, box.bottom};
    if (line.flags & LineImage) {
      // Only the first letter carries the book position, as the whole word stands for one place in
      // the book.
      Append(kPictureText[0], box, line.position);
      for (char16_t ch : kPictureText.substr(1)) Append(ch, box, std::nullopt);
      Append(u'\n', end, std::nullopt);
      lines_.push_back({start, Length(), box});
      continue;
    }
    const int count = BookCharacters(line);
    const std::vector<int> lefts = CharacterLefts(line);
    for (int k = 0; k < count; ++k) {
      const auto at = static_cast<std::size_t>(k);
      const int width = at < line.widths.size() ? line.widths[at] : 0;
      const int x = box.left + (at < lefts.size() ? lefts[at] : 0);
      const Rect character = {x, box.top, x + width, box.bottom};
      // FilePos takes paragraph, offset, body in that order.
      const FilePos pos = {line.position.para, line.position.offset + k, line.position.body};
      const Attr attr = at < line.attrs.size() ? line.attrs[at] : 0;
      // One book character becomes several units of text here, so from this point k no longer
      // matches the text offset and Length() has to be used.
      if (attr & kAttrImage) {
        Append(kPictureText[0], character, pos);
        for (char16_t ch : kPictureText.substr(1)) Append(ch, character, std::nullopt);
      } else {
        // One stretch is kept, from the first highlighted character to the last, with any gap
        // between them included. An inline picture neither starts nor ends it.
        if ((attr & kAttrHighlight) && !highlight_) highlight_ = {Length(), Length() + 1};
        Append(line.text[at], character, pos);
        if (attr & kAttrHighlight) highlight_->second = Length();
      }
    }
    // A cut word gets nothing, so its halves join. Testing count first keeps back() away from an
    // empty string, and a line already ending in a space gets no second one.
    if (line.flags & LineLast)
      Append(u'\n', end, std::nullopt);
    else if (BrokeAtSpaces(line, next) && (count == 0 || !IsSpace(text_.back())))
      Append(u' ', end, std::nullopt);
    lines_.push_back({start, Length(), box});
  }
}

void PageText::Append(char16_t ch, const Rect& box, std::optional<FilePos> pos) {
  text_.push_back(ch);
  boxes_.push_back(box);
  positions_.push_back(pos);
}

const PageText::Line* PageText::LineAt(int offset) const {
  if (lines_.empty()) return nullptr;
  // Finds the first line ending after offset, which works because ends never decrease. With lines
  // [0, 12) and [12, 30), offset 12 gives the second; anything from 30 up falls back to the last.
  auto it = std::upper_bound(lines_.begin(), lines_.end(), offset,
                             [](int value, const Line& line) { return value < line.end; });
  return it == lines_.end() ? &lines_.back() : &*it;
}

Rect PageText::CharacterBox(int offset) const {
  if (offset < 0 || offset >= Length()) return {};
  return boxes_[static_cast<std::size_t>(offset)];
}

int PageText::OffsetAt(Point page) const {
  for (const Line& line : lines_) {
    if (page.y < line.box.top || page.y >= line.box.bottom) continue;
    if (page.x < line.box.left || page.x >= line.box.right) continue;
    // Scanned one by one because boxes need not run from left to right in a right-to-left line. A
    // picture's letters share a box, so its first letter is the answer.
    for (int k = line.start; k < line.end; ++k) {
      const Rect& box = boxes_[static_cast<std::size_t>(k)];
      if (page.x >= box.left && page.x < box.right && page.y >= box.top && page.y < box.bottom)
        return k;
    }
  }
  return -1;
}

std::optional<FilePos> PageText::PositionOf(int offset) const {
  if (offset < 0 || offset >= Length()) return std::nullopt;
  return positions_[static_cast<std::size_t>(offset)];
}

std::optional<std::pair<FilePos, FilePos>> PageText::BookStretch(int start, int end) const {
  start = std::max(start, 0);
  end = std::min(end, Length());
  std::optional<std::pair<FilePos, FilePos>> stretch;
  for (int k = start; k < end; ++k) {
    const std::optional<FilePos>& pos = positions_[static_cast<std::size_t>(k)];
    // Added characters do not widen the stretch: book offsets 10 to 14 followed by a line feed
    // give 10 and 15. Letters from the middle of a picture's word alone give none.
    if (!pos) continue;
    const FilePos after = {pos->para, pos->offset + 1, pos->body};
    if (!stretch)
      stretch = {{*pos, after}};
    else
      stretch->second = after;
  }
  return stretch;
}

}  // namespace tovin
