#include <optional>

#include "core/Document.h"
#include "core/TextFile.h"
#include "layout/TextFormatter.h"

namespace tovin {
namespace {

// Forward layout is laid out again from a page break at most this far above the page paged
// back from: so many characters, paragraphs and pages.
constexpr long long kReplayCharacters = 65536;
constexpr int kReplayParagraphs = 8192;
constexpr int kReplayPages = 128;

}  // namespace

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
  if (const PageTrail::Turn* turn = Trail().Before(end)) {
    const PageTrail::Turn kept = *turn;
    // Fonts or spacing changed since may end the page elsewhere now.
    if (FormatForward(dc, kept.start) && NextStart() == kept.end && EndsAt(end)) return true;
    trail_.Forget(kept.start);
  }
  const std::optional<FilePos> from = PageBreakBefore(end);
  // Where the pages from the break were laid out already, end is none of their starts.
  if (!from || Trail().Covers(*from, end) || !FormatForward(dc, *from)) return false;
  for (int page = 0; page < kReplayPages; ++page) {
    const FilePos start = pageStart_;
    if (!NextPage(dc)) break;
    if (!(pageStart_ < end)) {
      Trail().Replayed(*from, pageStart_);
      return pageStart_ == end && FormatForward(dc, start) && EndsAt(end);
    }
  }
  return false;
}

std::optional<FilePos> TextFormatter::PageBreakBefore(FilePos end) {
  const int body = end.body;
  TextFile& file = FileFor(body);
  // The paragraphs that begin before end.
  const bool inside = end.offset > 0;
  const int limit = end.para + (inside ? 1 : 0);
  const long long bottom =
      static_cast<long long>(file.ParagraphStart(body, end.para)) + (inside ? end.offset : 0);
  // Paging back again and again scans each paragraph once: what was found to begin no page is
  // passed over.
  PageTrail& trail = Trail();
  int stop = limit;  // the paragraphs from stop to limit begin no page
  std::optional<FilePos> found;
  for (int para = limit - 1, seen = 0; para >= 0 && seen < kReplayParagraphs; --para, ++seen) {
    if (para == 0) {
      found = FilePos{0, 0, body};
      break;
    }
    if (bottom - file.ParagraphStart(body, para) > kReplayCharacters) break;
    if (const int first = trail.UnbrokenFrom(body, para); first <= para) {
      para = stop = first;
      continue;
    }
    const Paragraph paragraph = ReadParagraph(body, para);
    TableShape shape;
    if (paragraph.cell.InTable() && file.GetTable(body, paragraph.cell.table, shape) &&
        shape.firstParagraph >= 0 && shape.firstParagraph < para) {
      // A table goes on from page to page: only where it begins may a page break.
      para = stop = shape.firstParagraph + 1;
      continue;
    }
    const unsigned sensitive = flow_.Sensitivity(paragraph);
    if (sensitive == 0) {
      stop = para;
      continue;
    }
    // Whatever page holds the paragraph above holds what it puts there when this one comes.
    int above = para - 1;
    while (above > 0 && ++seen < kReplayParagraphs &&
           ParagraphFlow::KindOf(ReadParagraph(body, above)) == ParagraphFlow::Kind::Blank)
      --above;
    const Paragraph before = ReadParagraph(body, above);
    const unsigned placed = before.cell.InTable() ? ParagraphFlow::kAnything | ParagraphFlow::kText
                                                  : flow_.Contribution(before);
    if (placed & sensitive) {
      found = FilePos{para, 0, body};
      break;
    }
    stop = para;
  }
  trail.Unbroken(body, stop, limit);
  return found;
}

}  // namespace tovin
