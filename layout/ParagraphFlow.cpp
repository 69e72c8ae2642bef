#include "layout/ParagraphFlow.h"

#include <algorithm>

namespace tovin {

namespace {

// 1/25 inch: more than any screen is high.
constexpr int kMaxSpaceBefore = 500;

}  // namespace

ParagraphFlow::Kind ParagraphFlow::KindOf(const Paragraph& paragraph) {
  if (paragraph.Length() == 0 || (paragraph.Length() == 1 && paragraph.Text()[0] == u' '))
    return Kind::Blank;
  if (paragraph.flags & kParaPicture) return Kind::Picture;
  if (paragraph.flags & kParaHeading) return Kind::Heading;
  return Kind::Text;
}

unsigned ParagraphFlow::Contribution(const Paragraph& paragraph) const {
  const Kind kind = KindOf(paragraph);
  if (kind == Kind::Blank) return 0;
  unsigned placed = kAnything;
  if (kind == Kind::Text) placed |= kText;
  if (paragraph.breakBefore == kBreakChapter && Chapters()) placed |= kChapter;
  return placed;
}

unsigned ParagraphFlow::Sensitivity(const Paragraph& paragraph) const {
  if (paragraph.breakBefore == kBreakPage) return kAnything;
  if (!Chapters()) return 0;
  if (paragraph.breakBefore == kBreakChapter) return kText | kChapter;
  return headingBreaks_ == kHeadingBreaksEvery && (paragraph.flags & kParaHeading) ? kText : 0;
}

int ParagraphFlow::SpaceBetween(Kind above, const Paragraph& paragraph, int lineHeight, int dpi) {
  const Kind kind = KindOf(paragraph);
  if (above == Kind::None || kind == Kind::Picture) return 0;
  const int given = std::clamp(paragraph.spaceBefore, 0, kMaxSpaceBefore) * dpi / 25;
  int standard = 0;
  if (kind == Kind::Heading && above == Kind::Text) standard = lineHeight;
  if (kind == Kind::Text && above == Kind::Heading) standard = lineHeight / 2;
  return std::max(given, standard);
}

}  // namespace tovin
