#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/TempDir.h"
#include "records/BookState.h"
#include "view/EntryNavigation.h"

namespace tovin {
namespace {

// Headings at paragraphs 0 and 20, a bookmark at 10, highlights at 5, 10 (beside the bookmark)
// and 30.
class VisitNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.AddHeading(0, 0, 1, 0, {0, 0, 0});
    state.AddHeading(0, 20, 1, 0, {20, 0, 0});
    state.AddBookmark(u"mark", {10, 0, 0});
    state.Normalize();
    for (int para : {5, 10, 30})
      ASSERT_TRUE(state.AddHighlight({{para, 0, 0},
                                      {para, 4, 0},
                                      HighlightColour::Yellow,
                                      static_cast<std::uint64_t>(para),
                                      {}}));
  }
  // Visits forwards or backwards from the page at start until nothing is left, the page moving
  // to each place it visits and showing three paragraphs; each place as "e" or "h" and its
  // paragraph.
  std::vector<std::string> Walk(bool backward, FilePos start) {
    std::vector<std::string> places;
    int current = -1;
    std::optional<FilePos> highlight;
    for (int step = 0; step < 10; ++step) {
      const FilePos end{start.para + 3, 0, 0};
      const VisitTarget target =
          backward ? PreviousVisit(state, current, highlight, start == FilePos{}, start)
                   : NextVisit(state, current, highlight, false, end);
      if (target.highlight) {
        highlight = start = state.Highlights()[*target.highlight].start;
        places.push_back("h" + std::to_string(highlight->para));
      } else if (target.entry) {
        current = *target.entry;
        start = state.Entry(current).pos;
        highlight.reset();
        places.push_back("e" + std::to_string(state.Entry(current).pos.para));
      } else {
        break;
      }
    }
    return places;
  }

  testing::ScopedSettings settings;
  BookState state = BookState::Load(u"/books/walk.txt");
};

TEST_F(VisitNavigationTest, NextAndPreviousVisitHighlightsAmongTheEntries) {
  EXPECT_EQ(Walk(false, {0, 0, 0}), (std::vector<std::string>{"h5", "e10", "h10", "e20", "h30"}));
  EXPECT_EQ(Walk(true, {40, 0, 0}),
            (std::vector<std::string>{"h30", "e20", "h10", "e10", "h5", "e0"}));
  // Without highlights the walk is the entries' own.
  for (std::size_t i = state.Highlights().Size(); i-- > 0;) ASSERT_TRUE(state.RemoveHighlight(i));
  EXPECT_EQ(Walk(false, {0, 0, 0}), (std::vector<std::string>{"e10", "e20"}));
}

}  // namespace
}  // namespace tovin
