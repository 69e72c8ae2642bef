#include "core/LoadProgress.h"
#include "formats/epub/DocumentSource.h"
#include "formats/epub/EpubBuilder.h"
#include "formats/epub/EpubPart.h"
#include "platform/ErrorReport.h"

// The members of the main pass read apart, each by a builder of its own, and joined in order.

namespace tovin {

void EpubBuilder::ReadAlone(int item, bool coverPending) {
  pass_ = Pass::Main;
  paragraphs_.OpenBody(u"");
  coverPending_ = startCoverPending_ = coverPending;
  ParseItem(item);
}

bool EpubBuilder::AtRest() const {
  return !paragraphs_.IsOpen() && !paragraphs_.LinkOpen() && linkTarget_.empty();
}

bool EpubBuilder::Join(EpubPart& part, int item) {
  EpubBuilder& from = *part.builder;
  // The part began where nothing of the members before it could reach: no open paragraph or
  // link, the cover waiting as here, no mark leading into its member (which would make its
  // targets notes), and tables that can number what it adds.
  if (!AtRest() || !from.AtRest() || coverPending_ != from.startCoverPending_ ||
      inferred_.LeadsInto(spine_.ItemPath(item)) || !paragraphs_.CanAppend(from.paragraphs_) ||
      !inferred_.CanAdopt(from.inferred_) || !styles_.Adopt(from.styles_))
    return false;
  inferred_.Adopt(from.inferred_);
  for (const std::u16string& message : part.messages) ReportErrorText(message);
  const int first = paragraphs_.AppendPart(from.paragraphs_);
  for (EpubHeading heading : from.headings_) {
    heading.first += first;
    headings_.push_back(heading);
  }
  if (!from.noteItems_.empty()) noteItems_.insert(item);
  coverPending_ = from.coverPending_;
  if (progress_) progress_->Update(spine_.ItemBase(item) + spine_.ItemSize(item));
  return true;
}

}  // namespace tovin
