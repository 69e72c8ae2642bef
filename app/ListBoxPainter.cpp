#include "app/ListBoxPainter.h"

#include <algorithm>

#include "app/ListBoxModel.h"

namespace tovin {

namespace {

constexpr Colour kWhite = MakeColour(255, 255, 255);
constexpr Colour kBlack = MakeColour(0, 0, 0);
constexpr Colour kCurrentBack = MakeColour(16, 32, 255);
constexpr Colour kEvenBack = MakeColour(251, 242, 233);
constexpr Colour kSecondText = MakeColour(128, 128, 128);
constexpr std::u16string_view kEllipsis = u"...";
// Room kept between the main text and the second text, and the second text's own inset.
constexpr int kSecondGap = 5;
constexpr int kSecondInset = 3;

bool IsWhite(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; }

int Width(DrawingSurface& surface, std::u16string_view text) {
  return text.empty() ? 0 : surface.MeasureText(text, kNoExtentLimit, {}).width;
}

}  // namespace

RowTextLines WrapRowText(std::u16string_view text, int width1, int width2, int ellipsisWidth,
                         const FitCount& fit) {
  RowTextLines lines;
  const std::size_t n = width1 > 0 ? std::min(fit(text, width1), text.size()) : 0;
  std::size_t cut = n;
  for (std::size_t k = 0; k < n; ++k)
    if (text[k] == u'\r' || text[k] == u'\n') {
      cut = k;
      break;
    }
  if (cut < text.size() && !IsWhite(text[cut])) {
    std::size_t k = cut;
    while (k > 0 && !IsWhite(text[k - 1])) --k;
    if (k > 0) cut = k;
  }
  std::size_t end1 = cut;
  while (end1 > 0 && IsWhite(text[end1 - 1])) --end1;
  lines.line1 = end1;
  std::size_t start2 = cut;
  while (start2 < text.size() && IsWhite(text[start2])) ++start2;
  lines.line2Start = start2;
  if (width2 <= 0) return lines;
  const std::u16string_view rest = text.substr(start2);
  const std::size_t fits = std::min(fit(rest, width2), rest.size());
  if (fits < rest.size()) {
    // The rest is fitted a second time, into what the ellipsis leaves: with width2 50 and an
    // ellipsis of 12, into 38. Without room for both, length 0 leaves the ellipsis alone.
    const int room = width2 - ellipsisWidth;
    lines.line2Length = room > 0 ? std::min(fit(rest, room), rest.size()) : 0;
    lines.ellipsis = true;
  } else {
    lines.line2Length = rest.size();
  }
  return lines;
}

ListBoxPainter::ListBoxPainter(DrawingSurface& measuring) {
  FontRequest request;
  request.face = u"Tahoma";
  request.weight = 700;
  request.height = 11 * measuring.PixelsPerInch() / 96;
  request.quality = FontQuality::Antialiased;
  font_ = measuring.CreateFont(request);
  // The metrics and the ellipsis width depend on the selected font; the surface gets its former
  // font back afterwards.
  const SurfaceFont* previous = measuring.SelectFont(font_.get());
  const TextMetrics metrics = measuring.GetTextMetrics();
  lineHeight_ = std::max(1, metrics.ascent + metrics.descent);
  ellipsisWidth_ = Width(measuring, kEllipsis);
  measuring.SelectFont(previous);
}

ListBoxPainter::~ListBoxPainter() = default;

void ListBoxPainter::Paint(DrawingSurface& surface, ListBoxModel& model, const Rect& client,
                           const Rect& update, ListImages* items, ListImages* glyphs) const {
  const int rowHeight = model.RowHeight();
  // The update rectangle in list coordinates: client.top 10, scroll 30 and update.top 20 give top
  // 40, so with rows 26 high painting starts at row 1, whose y is 6.
  const int top = update.top - client.top + model.Scroll();
  const int bottom = update.bottom - client.top + model.Scroll();
  // A row height of zero would divide by zero below. Leaving before SelectFont means there is
  // nothing to restore.
  if (bottom <= top || rowHeight <= 0) return;
  const SurfaceFont* previous = surface.SelectFont(font_.get());
  for (int row = std::max(0, top / rowHeight); row * rowHeight < bottom; ++row) {
    const int y = client.top + row * rowHeight - model.Scroll();
    const Rect area{client.left, y, client.right, y + rowHeight};
    // Rows past the last item are still filled, so that nothing old stays below a short list.
    if (row >= model.VisibleCount())
      surface.FillRect(area, kWhite);
    else
      PaintRow(surface, model, row, area, items, glyphs);
  }
  surface.SelectFont(previous);
}

void ListBoxPainter::PaintRow(DrawingSurface& surface, ListBoxModel& model, int row,
                              const Rect& area, ListImages* items, ListImages* glyphs) const {
  const int index = model.VisibleItem(row);
  const std::u16string text = model.Text(index, 0);
  const std::u16string text2 = model.Text(index, 1);
  const ListBoxItem& item = model.Item(index);
  const bool current = index == model.CurrentItem();
  // The stripes follow the visible row number, not the item index, so they alternate even when
  // hidden items lie between two rows.
  const Colour back = current ? kCurrentBack : (row % 2 ? kWhite : kEvenBack);
  const Colour fore = current ? kWhite : kBlack;
  const Colour fore2 = current ? kWhite : kSecondText;

  int x = area.left + std::min(item.level * ListBoxModel::kLevelIndent, area.Width() / 2);
  const int glyphX = x;
  const bool tree = model.TreeFlag() && glyphs;
  if (tree) x += glyphs->Width();
  const int iconX = x;
  const bool icon = item.image >= 0 && items;
  if (icon) x += items->Width() + 2;
  surface.FillRect({area.left, area.top, x, area.bottom}, back);
  if (tree) glyphs->Draw(model.HasChildren(index) ? (item.collapsed ? 0 : 1) : 2, glyphX, area.top);
  if (icon) items->Draw(item.image, iconX + 1, area.top + 1);

  const int start = x;
  const int middle = area.top + lineHeight_;
  surface.SetBackColour(back);
  int right2 = area.right;
  if (!text2.empty()) {
    const int w = Width(surface, text2);
    right2 = std::max((area.right - w >= start ? area.right - w : start) - kSecondGap, start);
    const Rect clip{right2, middle, area.right, area.bottom};
    surface.SetTextColour(fore2);
    surface.TextOut(right2 + kSecondInset, middle, kTextOpaque | kTextClipped, &clip, text2, {});
  }
  const RowTextLines lines = WrapRowText(
      text, area.right - start, right2 - start, ellipsisWidth_,
      [&surface](std::u16string_view run, int width) -> std::size_t {
        return run.empty() ? 0 : static_cast<std::size_t>(surface.MeasureText(run, width, {}).fit);
      });
  surface.SetTextColour(fore);
  const Rect clip1{start, area.top, area.right, middle};
  surface.TextOut(start, area.top, kTextOpaque | kTextClipped, &clip1,
                  std::u16string_view(text).substr(0, lines.line1), {});
  if (right2 <= start) return;
  const Rect clip2{start, middle, right2, area.bottom};
  const std::u16string_view line2 =
      std::u16string_view(text).substr(lines.line2Start, lines.line2Length);
  surface.TextOut(start, middle, kTextOpaque | kTextClipped, &clip2, line2, {});
  if (lines.ellipsis)
    surface.TextOut(start + Width(surface, line2), middle, kTextClipped, &clip2, kEllipsis, {});
}

}  // namespace tovin
