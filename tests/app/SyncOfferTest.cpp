/*
 * Checks the question SyncOfferQuestion puts together from a machine name, a book's record and a
 * position. The paragraph is shown counted from 1, and a chapter is named when an entry lies
 * before the position.
 */
#include <gtest/gtest.h>

#include "app/SyncOffer.h"
#include "fakes/TempDir.h"
#include "records/BookState.h"

namespace tovin {
namespace {

TEST(SyncOfferTest, TheQuestionNamesTheMachineAndTheChapterWhereThereIsOne) {
  testing::ScopedSettings settings;
  BookState state = BookState::Load(u"/books/a.fb2");
  state.AddEntry(0, 0, 0, 0, u"The Clock", FilePos{10, 0, 0}, 0);
  state.AddEntry(0, 0, 0, 0, std::u16string(80, u'ж'), FilePos{50, 0, 0}, 0);
  // The bookmark lies nearer to paragraph 12 than the chapter at 10, yet must not be taken for its
  // title.
  state.AddBookmark(u"a bookmark", FilePos{12, 0, 0});
  state.Normalize();
  struct Case {
    FilePos pos;
    std::u16string_view question;
  };
  // The title of 80 letters is cut to 59 and an ellipsis, 60 characters in all.
  const std::u16string longTitle = std::u16string(59, u'ж') + u"…";
  const Case cases[] = {
      {FilePos{3, 0, 0}, u"Continue where you stopped on laptop (paragraph 4)?"},
      {FilePos{12, 5, 0},
       u"Continue where you stopped on laptop (\u201CThe Clock\u201D, paragraph 13)?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos.para);
    EXPECT_EQ(SyncOfferQuestion(u"laptop", state, nullptr, c.pos), c.question);
  }
  EXPECT_EQ(
      SyncOfferQuestion(u"laptop", state, nullptr, FilePos{60, 0, 0}),
      u"Continue where you stopped on laptop (\u201C" + longTitle + u"\u201D, paragraph 61)?");
  state.DiscardChanges();
}

}  // namespace
}  // namespace tovin
