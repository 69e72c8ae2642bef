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

}  // namespace
}  // namespace tovin
