/*
 * Sorts paragraphs by length and flags, and derives page-break masks and spacing from paragraph
 * data. Contribution gives the bits a paragraph adds to its page, Sensitivity the bits that send
 * it to a new one, so a shared bit means a break. Both ignore chapters while heading breaks are
 * off.
 */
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
  // A heading adds no kText, so a second heading sensitive only to kText stays on the same page.
  unsigned placed = kAnything;
  if (kind == Kind::Text) placed |= kText;
  if (paragraph.breakBefore == kBreakChapter && Chapters()) placed |= kChapter;
  return placed;
}

unsigned ParagraphFlow::TableContribution(const Paragraph& first, bool starts) const {
  return (starts ? Contribution(first) : 0) | kAnything | kText;
}

unsigned ParagraphFlow::Sensitivity(const Paragraph& paragraph) const {
  // Tested before the heading rule, so the book's page break holds even under kHeadingBreaksNever.
  if (paragraph.breakBefore == kBreakPage) return kAnything;
  if (!Chapters()) return 0;
  if (paragraph.breakBefore == kBreakChapter) return kText | kChapter;
  return headingBreaks_ == kHeadingBreaksEvery && (paragraph.flags & kParaHeading) ? kText : 0;
}

int ParagraphFlow::GivenSpace(const Paragraph& paragraph, int dpi) {
  if (paragraph.flags & kParaPicture) return 0;
  // Clamping first bounds the product; 10 at 96 dpi gives 960 / 25 = 38 pixels.
  return std::clamp(paragraph.spaceBefore, 0, kMaxSpaceBefore) * dpi / 25;
}

int ParagraphFlow::HalfLinesBetween(Kind above, const Paragraph& paragraph) {
  const Kind kind = KindOf(paragraph);
  if (kind == Kind::Heading && above == Kind::Text) return 2;
  if (kind == Kind::Text && above == Kind::Heading) return 1;
  return 0;
}

}  // namespace tovin
