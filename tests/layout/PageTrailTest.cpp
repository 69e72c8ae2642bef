#include <gtest/gtest.h>

#include "layout/PageTrail.h"

namespace tovin {
namespace {

TEST(PageTrailTest, ThePageTurnedFromIsFoundByWhereTheNextBegan) {
  PageTrail trail;
  trail.Record({{0, 0, 0}, {3, 0, 0}, {3, 0, 0}});
  trail.Record({{3, 0, 0}, {5, 9, 0}, {5, 0, 0}});
  ASSERT_NE(trail.Before({5, 0, 0}), nullptr);
  EXPECT_EQ(trail.Before({5, 0, 0})->start, (FilePos{3, 0, 0}));
  EXPECT_EQ(trail.Before({5, 9, 0}), nullptr);
  // A page laid out again replaces what was kept of it.
  trail.Record({{3, 0, 0}, {6, 0, 0}, {6, 0, 0}});
  EXPECT_EQ(trail.Before({5, 0, 0}), nullptr);
  trail.Forget({3, 0, 0});
  EXPECT_EQ(trail.Before({6, 0, 0}), nullptr);
  for (int k = 0; k < static_cast<int>(PageTrail::kKept) + 1; ++k)
    trail.Record({{k, 1, 0}, {k + 1, 1, 0}, {k + 1, 1, 0}});
  EXPECT_EQ(trail.Before({1, 1, 0}), nullptr);  // the oldest went first
  EXPECT_NE(trail.Before({2, 1, 0}), nullptr);
}

TEST(PageTrailTest, RunsWithoutBreaksJoinWhereTheyMeet) {
  const struct {
    int body, first, end;
    int para, from;  // what UnbrokenFrom(body, para) answers after
  } steps[] = {
      {0, 10, 20, 15, 10}, {0, 5, 10, 15, 5},    // touching: joined
      {0, 30, 40, 15, 16},                       // apart: the new one replaces the old
      {0, 30, 40, 35, 30}, {1, 30, 40, 35, 36},  // another body's replaces it
      {0, 30, 40, 35, 30},
  };
  PageTrail trail;
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.first) + "-" + std::to_string(s.end));
    trail.Unbroken(s.body, s.first, s.end);
    EXPECT_EQ(trail.UnbrokenFrom(0, s.para), s.from);
  }
  trail.Clear();
  EXPECT_EQ(trail.UnbrokenFrom(1, 35), 36);
}

}  // namespace
}  // namespace tovin
