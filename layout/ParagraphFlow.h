#pragma once

#include "core/Paragraph.h"
#include "settings/DisplayOptions.h"

namespace tovin {

// How paragraphs follow one another down the columns of a page: where a page must begin, and the
// space between two paragraphs.
//
// A paragraph puts things on its page (text; anything at all; the start of a chapter) and a
// later one begins the next page when the page already holds what it is sensitive to: the
// book's page break anything, a chapter's start text or another chapter, and with the rule of
// every heading a heading text. So a run of headings and pictures at the top of a page stays
// together with the text below it, and paging back, which stops where forward layout would,
// shows the page forward layout shows.
class ParagraphFlow {
 public:
  // What the paragraph above another is, as far as the space between them goes.
  enum class Kind { None, Blank, Heading, Picture, Text };
  static constexpr unsigned kText = 1;
  static constexpr unsigned kAnything = 2;
  static constexpr unsigned kChapter = 4;

  static Kind KindOf(const Paragraph& paragraph);
  // Whether the paragraph goes on to the next column or page with the one after it rather than
  // end a column: a heading, or what the book asks to keep with what follows.
  static bool KeepsWithNext(const Paragraph& paragraph) {
    return (paragraph.flags & kParaHeading) || paragraph.keepWithNext;
  }

  void SetHeadingBreaks(int rule) { headingBreaks_ = rule; }
  int HeadingBreaks() const { return headingBreaks_; }
  // What the paragraph puts on its page, and what on the page before it begins a new one.
  unsigned Contribution(const Paragraph& paragraph) const;
  unsigned Sensitivity(const Paragraph& paragraph) const;
  // The same for a table: text wherever it is shown, its first paragraph speaking for it where
  // it begins (starts).
  unsigned TableContribution(const Paragraph& first, bool starts) const;
  unsigned TableSensitivity(const Paragraph& first, bool starts) const {
    return starts ? Sensitivity(first) : 0;
  }
  // The space between the paragraph and one of kind above it is the larger of the space the book
  // gives it, in pixels, and by default half lines of the base font: two above a heading, one
  // below it, none next to a blank paragraph, which is space already.
  static int GivenSpace(const Paragraph& paragraph, int dpi);
  static int HalfLinesBetween(Kind above, const Paragraph& paragraph);

 private:
  bool Chapters() const { return headingBreaks_ != kHeadingBreaksNever; }

  int headingBreaks_ = kHeadingBreaksEvery;
};

}  // namespace tovin
