/*
 * Words the question from the inside out: the paragraph number first, then the heading put before
 * it when there is a usable one.
 */
#include "app/SyncOffer.h"

#include "platform/Format.h"
#include "records/BookState.h"

namespace tovin {

namespace {

// Long titles are cut so the question stays one line.
constexpr std::size_t kTitleLength = 60;

}  // namespace

std::u16string SyncOfferQuestion(const std::u16string& machine, const BookState& state,
                                 Document* document, const FilePos& pos) {
  // Paragraphs count from 0 inside and from 1 for the person.
  std::u16string where = FormatText(u"paragraph %d", {pos.para + 1});
  int heading = state.Find(pos, FindMode::SectionBefore);
  if (heading < state.EntryCount() && !state.Entry(heading).IsBookmark() &&
      state.Entry(heading).pos <= pos) {
    std::u16string title = state.EntryText(heading, document);
    // 59 characters and the ellipsis make exactly 60.
    if (title.size() > kTitleLength) title = title.substr(0, kTitleLength - 1) + u"…";
    if (!title.empty()) where = u"\u201C" + title + u"\u201D, " + where;
  }
  return FormatText(u"Continue where you stopped on %s (%s)?", {machine, where});
}

}  // namespace tovin
