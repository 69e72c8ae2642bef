#include <unicode/uchar.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "core/TextFile.h"
#include "layout/DrawContext.h"
#include "layout/Hyphenation.h"
#include "layout/LineOrder.h"
#include "layout/PatternHyphenator.h"
#include "layout/RunLook.h"
#include "layout/ScriptBreaks.h"
#include "layout/TextFormatter.h"

// The line breaker of the formatter: how one paragraph becomes lines of a width, measured run by
// run, broken at spaces, dashes and hyphenation points, then aligned. Paging decides where the
// lines go.
namespace tovin {
namespace {

// Lines narrower than this are not made by indents.
constexpr int kMinLineWidth = 50;
// Characters whose attribute bits 0-9 and looks are equal are measured as one run.
constexpr Attr kRunBits = 0x03FF | kAttrLookBits;
constexpr Attr kLineAttrMask = static_cast<Attr>(~kAttrHyphenBefore);
// Characters measured per call beyond the width in pixels: a line never holds more characters
// than pixels unless some are zero-width, and those are measured on in further calls.
constexpr int kMeasureSlack = 16;

bool IsDash(char16_t c) { return c == u'-' || c == 0x2013 || c == 0x2014; }

// Whether words of the character's script are hyphenated: Latin, Greek, Cyrillic, Armenian and
// Georgian are; Hebrew, Arabic, the Indic scripts and Thai are not.
bool ScriptHyphenates(char16_t c) {
  return c < 0x0590 || (c >= 0x10A0 && c <= 0x10FF) || (c >= 0x1E00 && c <= 0x1FFF);
}

// Runs the body at the end of the scope; the text block borrows the formatter's width and
// justification this way.
template <typename F>
class ScopeExit {
 public:
  explicit ScopeExit(F body) : body_(std::move(body)) {}
  ~ScopeExit() { body_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F body_;
};

// Headings and preformatted text are laid out as written: never stretched nor hyphenated.
bool AsWritten(const Paragraph& paragraph) {
  return (paragraph.flags & (kParaHeading | kParaLeft)) != 0;
}

// Whether the word around at is a web or mail address, which no hyphen may cut. Only so much of
// a word is looked at, so that a run without spaces costs no more than its neighbourhood.
bool InAddress(std::u16string_view text, std::size_t at) {
  constexpr std::size_t kReach = 256;
  std::size_t start = at > kReach ? at - kReach : 0;
  for (std::size_t k = at; k > start; --k)
    if (text[k - 1] == u' ') {
      start = k;
      break;
    }
  const std::size_t limit = std::min(text.size(), at + kReach);
  std::size_t end = at;
  while (end < limit && text[end] != u' ') ++end;
  const std::u16string_view word = text.substr(start, end - start);
  if (word.find(u"://") != std::u16string_view::npos || word.starts_with(u"www.")) return true;
  const std::size_t mail = word.find(u'@');
  return mail != std::u16string_view::npos && mail > 0 &&
         word.find(u'.', mail) != std::u16string_view::npos;
}

}  // namespace

void TextFormatter::LayoutTextBlock(DrawContext& dc, std::u16string_view text, int sizeStep,
                                    int& width, int& height, std::vector<LineRecord>& lines) {
  lines.clear();
  const int savedWidth = textWidth_;
  const bool savedJustify = justify_;
  ScopeExit restore([&] {
    textWidth_ = savedWidth;
    justify_ = savedJustify;
  });
  textWidth_ = width;
  justify_ = false;
  const Attr attr = static_cast<Attr>(sizeStep & kAttrSizeMask);
  constexpr std::u16string_view kBreaks = u"\r\n";
  int used = 0;
  std::size_t from = 0;
  for (int index = 0;; ++index) {
    std::size_t stop = std::min(text.find_first_of(kBreaks, from), text.size());
    std::u16string piece(text.substr(from, stop - from));
    Paragraph paragraph(piece, std::vector<Attr>(piece.size(), attr));
    paragraph.firstIndent = 3;
    FilePos pos{index, 0, 0};
    int placed = LayoutParagraph(dc, paragraph, pos, lines, height - used);
    if (placed < 0) {
      used = TotalHeight(lines);
      break;
    }
    used += placed;
    if (stop == text.size()) break;
    from = std::min(text.find_first_not_of(kBreaks, stop), text.size());
  }
  int right = 0;
  int left = INT_MAX;
  int top = 0;
  for (LineRecord& line : lines) {
    line.y = top;
    top += line.height;
    int sum = 0;
    for (int w : line.widths) sum += w;
    right = std::max(right, sum + line.x);
    left = std::min(left, line.x);
  }
  if (!lines.empty() && left > 0) {
    for (LineRecord& line : lines) line.x -= left;
    right -= left;
  }
  width = right;
  height = used;
}

int TextFormatter::LayoutParagraph(DrawContext& dc, Paragraph& paragraph, FilePos& position,
                                   std::vector<LineRecord>& lines, int budget) {
  return LayoutRange(dc, paragraph, position, lines, budget, paragraph.Length(), false);
}

void TextFormatter::LayoutInBox(DrawContext& dc, Paragraph& paragraph, FilePos position, int width,
                                int budget, std::vector<LineRecord>& lines) {
  const int savedText = textWidth_;
  const int savedColumn = columnWidth_;
  const int savedMargin = margin_;
  ScopeExit restore([&] {
    textWidth_ = savedText;
    columnWidth_ = savedColumn;
    margin_ = savedMargin;
    inBox_ = false;
  });
  // A picture in the cell is scaled to the cell and centred in it.
  textWidth_ = columnWidth_ = std::max(width, 1);
  margin_ = 0;
  inBox_ = true;
  LayoutRange(dc, paragraph, position, lines, budget, paragraph.Length(), true);
}

int TextFormatter::LayoutImageParagraph(DrawContext& dc, const Paragraph& paragraph,
                                        FilePos& position, std::vector<LineRecord>& lines,
                                        int budget) {
  if (budget < 1) return 0;
  return LayoutImageRange(dc, paragraph, position, lines, budget, paragraph.Length(), false);
}

TextFormatter::Indent TextFormatter::IndentFor(DrawContext& dc, const Paragraph& paragraph,
                                               int offset, bool rightToLeft) const {
  const int dpi = dc.DpiX();
  const bool aligned = paragraph.flags & (kParaRight | kParaCenter);
  const int first = offset == 0 && !aligned ? paragraph.firstIndent : 0;
  // A table cell may be narrower than a line can be made by indents: its lines stay inside it.
  const int least = inBox_ ? std::min(kMinLineWidth, textWidth_) : kMinLineWidth;
  // The first line is indented where the paragraph's lines begin: at the right of a paragraph
  // that reads from right to left.
  int lead = ((rightToLeft ? 0 : first) + paragraph.leftIndent) * dpi / 25;
  if (textWidth_ - lead < least) lead = textWidth_ - least;
  int width = textWidth_ - lead - ((rightToLeft ? first : 0) + paragraph.rightIndent) * dpi / 25;
  return {lead, std::max(width, least)};
}

TextFormatter::Measure TextFormatter::MeasureRuns(DrawContext& dc, const Paragraph& paragraph,
                                                  int body, int offset, int count, int width) {
  const std::u16string_view text = paragraph.Text();
  const std::span<const Attr> attrs = paragraph.Attrs();
  const std::span<const ParagraphItem> items = paragraph.Items();
  Measure m;
  positions_[0] = 0;
  int x = 0;
  int remaining = width;
  int i = 0;
  while (i < count && remaining > 0) {
    const int at = offset + i;
    if (attrs[at] & kAttrImage) {
      // An inline picture stands on the baseline and always counts as fitting.
      int imageWidth = 0;
      const unsigned index = text[at];
      ImageResult image;
      if (index < items.size() &&
          FileFor(body).GetImage(items[index].target, dc.Surface(), remaining, columnHeight_,
                                 orientation_, image)) {
        if (image.height > m.ascent) {
          m.height += image.height - m.ascent;
          m.ascent = image.height;
        }
        imageWidth = image.width;
      }
      if (positions_.size() < static_cast<std::size_t>(i) + 2) positions_.resize(i + 2);
      positions_[i + 1] = x + imageWidth;
      m.fit = ++i;
      x += imageWidth;
      remaining -= imageWidth;
      continue;
    }
    const Attr run = attrs[at] & kRunBits;
    // The run is looked at no further than one call can measure, so a line costs what it holds
    // and not what is left of the paragraph.
    const int scanEnd = static_cast<int>(
        std::min<long long>(count, i + static_cast<long long>(remaining) + kMeasureSlack));
    int runEnd = i + 1;
    while (runEnd < scanEnd && (attrs[offset + runEnd] & kRunBits) == run) ++runEnd;
    const LineMetrics metrics = SelectRunFontForLine(dc, run);
    if (metrics.height > m.height) {
      m.height = metrics.height;
      m.ascent = metrics.ascent;
    }
    const int chunk = runEnd - i;
    if (positions_.size() < static_cast<std::size_t>(i + chunk) + 1)
      positions_.resize(i + chunk + 1);
    std::span<int> extents(positions_.data() + i + 1, chunk);
    const int fit = dc.MeasureText(text.substr(at, chunk), remaining, extents).fit;
    if (fit == 0) break;
    for (int k = 0; k < fit; ++k) extents[k] += x;
    i += fit;
    m.fit = i;
    if (fit < chunk) break;
    x = positions_[i];
    remaining = width - x;
  }
  return m;
}

int TextFormatter::BreakLength(DrawContext& dc, const Paragraph& paragraph, int offset, int fit,
                               int width, bool& hyphen) {
  const std::u16string_view text = paragraph.Text();
  const std::span<const Attr> attrs = paragraph.Attrs();
  const bool asWritten = AsWritten(paragraph);
  hyphen = false;
  if (offset + fit >= paragraph.Length()) return fit;
  const int unspaced = WordBreakWithoutSpaces(text, offset, fit);
  for (int i = fit; i >= 1; --i) {
    const char16_t ch = text[offset + i];
    if (ch == u' ') return i;
    if (i == unspaced && text[offset + i - 1] != u' ') return i;
    if (i < fit && IsDash(ch)) {
      const char16_t next = text[offset + i + 1];
      if (next == u' ' || u_isalpha(next)) return i + 1;
    }
    if (hyphenate_ && !asWritten && (attrs[offset + i] & kAttrHyphenBefore) &&
        ScriptHyphenates(ch) && ScriptHyphenates(text[offset + i - 1]) &&
        positions_[i] + dc.HyphenWidth() <= width && !InAddress(text, offset + i)) {
      hyphen = true;
      return i;
    }
    // An address that does not fit goes on after one of its slashes or dots, never between the
    // two slashes of its scheme.
    const char16_t before = text[offset + i - 1];
    if ((before == u'.' || (before == u'/' && ch != u'/')) && InAddress(text, offset + i)) return i;
  }
  // No break place: the word is cut where the width runs out, between two clusters.
  return ClusterStart(text, offset, fit);
}

void TextFormatter::AlignLine(const Paragraph& paragraph, LineRecord& line, int extra) const {
  if (paragraph.flags & kParaCenter) {
    line.x += extra / 2;
    return;
  }
  if (paragraph.flags & kParaRight) {
    line.x += extra;
    return;
  }
  if ((justify_ || (paragraph.flags & kParaJustify)) && !AsWritten(paragraph) &&
      !(line.flags & LineLast)) {
    // Only spaces grow, in every script: Arabic words are not drawn out.
    const int chars = line.length;
    int spaces = 0;
    for (int k = 0; k < chars; ++k) spaces += line.text[k] == u' ';
    if (spaces > 0) {
      int more = extra % spaces;
      for (int k = 0; k < chars; ++k) {
        if (line.text[k] != u' ') continue;
        line.widths[k] += extra / spaces + (more > 0 ? 1 : 0);
        --more;
      }
      return;
    }
  }
  // What is not stretched stands where its lines begin.
  if (line.flags & LineRightToLeft) line.x += extra;
}

int TextFormatter::LayoutEmptyLine(DrawContext& dc, const FilePos& position,
                                   std::vector<LineRecord>& lines, int budget, bool atColumnTop) {
  dc.SelectStyledFont(0, 0, true);
  const LineMetrics metrics = dc.FontMetrics();
  const int height = Spaced(metrics.height);
  if (height > budget && !atColumnTop) return -1;
  LineRecord line;
  line.position = position;
  line.flags = LineFirst | LineLast | LinePlain;
  line.height = height;
  line.ascent = metrics.ascent;
  lines.push_back(std::move(line));
  return height;
}

int TextFormatter::LayoutRange(DrawContext& dc, Paragraph& paragraph, FilePos& position,
                               std::vector<LineRecord>& lines, int budget, int limit,
                               bool atColumnTop) {
  if (budget < 1) return 0;
  if (paragraph.flags & kParaPicture) {
    return LayoutImageRange(dc, paragraph, position, lines, budget, limit, atColumnTop);
  }
  const int total = paragraph.Length();
  const int length = std::clamp(limit, 0, total);
  if (length == 0 || (length == 1 && paragraph.Text()[0] == u' ')) {
    int height = LayoutEmptyLine(dc, position, lines, budget, atColumnTop);
    if (height >= 0) position.offset = length;
    return height;
  }
  if (hyphenate_ && patterns_)
    patterns_->MarkHyphenationPoints(paragraph);
  else if (hyphenate_)
    MarkHyphenationPoints(paragraph);
  const std::u16string_view text = paragraph.Text();
  const std::span<const Attr> attrs = paragraph.Attrs();
  if (positions_.empty()) positions_.resize(1);
  const bool rightToLeft = ParagraphRightToLeft(paragraph);
  int placed = 0;
  while (position.offset < length) {
    const int offset = position.offset;
    const Indent indent = IndentFor(dc, paragraph, offset, rightToLeft);
    Measure m = MeasureRuns(dc, paragraph, position.body, offset, length - offset, indent.width);
    m.height = Spaced(m.height);
    if (placed + m.height > budget && !(atColumnTop && placed == 0)) return -1;
    const int fit = std::max(m.fit, 1);
    bool hyphen = false;
    const int chars = offset == 0 && fit == total
                          ? fit
                          : BreakLength(dc, paragraph, offset, fit, indent.width, hyphen);
    LineRecord line;
    line.position = position;
    line.x = indent.x;
    line.height = m.height;
    line.ascent = m.ascent;
    line.length = chars;
    line.text.assign(text.substr(offset, chars));
    line.attrs.resize(chars);
    line.widths.resize(chars);
    for (int k = 0; k < chars; ++k) {
      line.attrs[k] = attrs[offset + k] & kLineAttrMask;
      line.widths[k] = positions_[k + 1] - positions_[k];
    }
    const int used = positions_[chars];
    if (offset == 0 && fit == total) {
      // The whole paragraph on one line is aligned but never stretched.
      line.flags = LineFirst | LineLast;
      OrderLine(line, rightToLeft);
      if (used < indent.width) AlignLine(paragraph, line, indent.width - used);
    } else {
      line.flags = (offset == 0 ? LineFirst : 0) | (offset + chars == total ? LineLast : 0);
      int hyphenWidth = 0;
      if (hyphen) {
        hyphenWidth = dc.HyphenWidth();
        line.text.push_back(u'-');
        line.attrs.push_back(line.attrs.back());
        line.widths.push_back(hyphenWidth);
      }
      OrderLine(line, rightToLeft);
      if (used < indent.width) AlignLine(paragraph, line, indent.width - hyphenWidth - used);
    }
    MarkPlain(line);
    lines.push_back(std::move(line));
    int next = offset + chars;
    while (next < length && text[next] == u' ') ++next;
    position.offset = next;
    placed += m.height;
    if (placed >= budget) return placed;
  }
  return placed;
}

int TextFormatter::LayoutImageRange(DrawContext& dc, const Paragraph& paragraph, FilePos& position,
                                    std::vector<LineRecord>& lines, int budget, int limit,
                                    bool atColumnTop) {
  const int total = paragraph.Length();
  const std::span<const ParagraphItem> items = paragraph.Items();
  ImageResult image;
  if (items.empty() || total <= 0 ||
      !FileFor(position.body)
           .GetImage(items[0].target, dc.Surface(), columnWidth_, columnHeight_, orientation_,
                     image) ||
      image.height <= 0) {
    position.offset = total;
    return 0;
  }
  const int h = image.height;
  int slice = (h + total - 1) / total;
  slice = std::min(std::max(slice, 16), h);
  const int slices = std::min(total, (h + slice - 1) / slice);
  const int x = (columnWidth_ - image.width) / 2 - margin_;
  const int length = std::min(limit, total);
  int placed = 0;
  bool any = false;
  // An offset inside the last slice shows that slice.
  for (int k = std::min(position.offset, slices - 1); k < slices && position.offset < length; ++k) {
    const bool last = k == slices - 1;
    const int height = last ? h - k * slice : slice;
    const int covered = last ? total - position.offset : 1;
    if (placed + height > budget && !(atColumnTop && !any)) break;
    LineRecord line;
    line.text.assign(covered, u' ');
    line.attrs.assign(covered, 0);
    line.widths.assign(covered, 0);
    line.position = position;
    line.flags = LineImage | LinePlain;
    line.x = x;
    line.height = height;
    line.ascent = columnWidth_;
    line.length = covered;
    line.image = items[0].target;
    line.sliceTop = k * slice;
    line.heightLimit = columnHeight_;
    lines.push_back(std::move(line));
    position.offset += covered;
    placed += height;
    any = true;
  }
  return any ? placed : -1;
}

}  // namespace tovin
