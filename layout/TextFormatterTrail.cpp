#include "core/Document.h"
#include "layout/TextFormatter.h"

namespace tovin {

PageTrail& TextFormatter::Trail() {
  if (document_->Generation() != trailGeneration_) {
    trail_.Clear();
    trailGeneration_ = document_->Generation();
  }
  return trail_;
}

bool TextFormatter::EndsAt(FilePos end) {
  // A picture cut at the end of a page is shown again from its top on the next one: the page
  // paging back gives ends before it.
  return NormalisedForward(pageEnd_) == NormalisedForward(end);
}

bool TextFormatter::ForwardPageBefore(DrawContext& dc, FilePos end) {
  // The end of the body shows the page that fills up to it, as no page was turned to it.
  if (end.para >= ParagraphCount(end.body)) return false;
  const PageTrail::Turn* turn = Trail().Before(end);
  if (!turn) return false;
  const PageTrail::Turn kept = *turn;
  // Fonts or spacing changed since may end the page elsewhere now.
  if (FormatForward(dc, kept.start) && NextStart() == kept.end && EndsAt(end)) return true;
  trail_.Forget(kept.start);
  return false;
}

}  // namespace tovin
