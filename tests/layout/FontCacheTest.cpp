/*
 * Checks how the font cache shares, reuses and drops fonts while drawing contexts hold them.
 * Entries are ordered from least to most recently used, and a reference count tells whether a
 * context still needs one. Contexts request fonts on recording surfaces, so the tests can count
 * real font creations and see what is selected. Fonts of entries let go are kept for a while and
 * can serve again, until a change of face or smoothing or a Clear discards them.
 */
#include <gtest/gtest.h>

#include "fakes/RecordingSurface.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"

namespace tovin {
namespace {

using testing::RecordingSurface;
using Kind = RecordingSurface::Call::Kind;

class FontCacheTest : public ::testing::Test {
 protected:
  // Counts creations since the surface last forgot its calls, not over the whole test.
  int Created() const { return static_cast<int>(surface.CallsOf(Kind::CreateFont).size()); }
  std::vector<int> Sizes() const {
    std::vector<int> sizes;
    for (const FontEntry* e : cache.Entries()) sizes.push_back(e->size);
    return sizes;
  }

  RecordingSurface surface;
  FontCache cache;
};

TEST_F(FontCacheTest, SeventhFontReusesLeastRecentlyUsedFreeEntryWithFreshMetrics) {
  DrawContext dc(surface, cache);
  FontEntry* first = nullptr;
  // The cache holds six entries by default, so sizes 10 to 15 fill it. Metrics are read for each
  // size so that the reused entry has old values that must be reset.
  for (int size = 10; size < 16; ++size) {
    dc.SelectFont(true, size, 0);
    dc.FontMetrics();
    dc.HyphenWidth();
    if (!first) first = cache.Entries().front();
  }
  ASSERT_EQ(6u, cache.Entries().size());
  EXPECT_EQ(11, first->lineHeight);  // size 10: ascent 8 + descent 3

  dc.SelectFont(true, 24, 0);
  EXPECT_EQ(7, Created());
  EXPECT_EQ((std::vector<int>{11, 12, 13, 14, 15, 24}), Sizes());
  // The entry object itself is reused for size 24 and moved to the end, so the old pointer stays
  // valid but now describes another font. Its metrics read -1 until they are asked for.
  EXPECT_EQ(first, cache.Entries().back());
  EXPECT_EQ(-1, first->lineHeight);
  EXPECT_EQ(-1, first->hyphenWidth);
  EXPECT_EQ((LineMetrics{26, 20}), dc.FontMetrics());
  EXPECT_EQ(14, dc.HyphenWidth());
}

TEST_F(FontCacheTest, HitMovesEntryToTheEndAndReadsMetricsOnce) {
  DrawContext dc(surface, cache);
  dc.SelectFont(true, 10, 0);
  dc.FontMetrics();
  dc.HyphenWidth();
  dc.SelectFont(true, 11, 0);
  dc.SelectFont(true, 10, 0);
  // Clearing the log here limits the checks below to the two metric reads, which must be answered
  // from the entry without asking the surface.
  surface.Forget();
  dc.FontMetrics();
  dc.HyphenWidth();
  EXPECT_EQ(0, Created());
  EXPECT_TRUE(surface.CallsOf(Kind::GetTextMetrics).empty());
  EXPECT_TRUE(surface.CallsOf(Kind::MeasureText).empty());
  EXPECT_EQ((std::vector<int>{11, 10}), Sizes());
}

TEST_F(FontCacheTest, FontHeldByAContextSurvivesClearUntilItIsLetGo) {
  DrawContext dc(surface, cache);
  dc.SelectFont(true, 14, kFontItalic);
  const FontEntry* held = dc.SelectedFont();
  cache.Clear();
  EXPECT_TRUE(cache.Entries().empty());
  // Clear takes the entry out of the list and marks it invalid, but the context's reference keeps
  // the font alive, as the surface still has it selected.
  EXPECT_FALSE(held->valid);
  ASSERT_NE(nullptr, held->font);
  EXPECT_EQ(14, surface.Current().height);
  EXPECT_TRUE(surface.Current().italic);

  dc.SelectFont(true, 14, kFontItalic);  // same key, but the held entry is gone from the cache
  EXPECT_EQ(2, Created());
  EXPECT_NE(nullptr, dc.SelectedFont());
  EXPECT_TRUE(dc.SelectedFont()->valid);
  EXPECT_EQ(1u, cache.Entries().size());
}

// The surface still has the old font selected while the new one is made; freeing it first would
// leave the surface with a dangling font.
TEST_F(FontCacheTest, SwitchingFontsAtCapacityNeverFreesTheFontOnTheSurface) {
  cache.SetCapacity(1);
  DrawContext dc(surface, cache);
  dc.SelectFont(true, 10, 0);
  dc.SelectFont(true, 11, 0);
  // Size 10 could not be reused while it was selected. It is dropped once the context has moved on
  // to size 11, which brings the cache back to its capacity of one.
  EXPECT_EQ((std::vector<int>{11}), Sizes());
  EXPECT_EQ(11, surface.Current().height);
  EXPECT_EQ(2, cache.Entries().front()->references);
}

// More looks than entries: the font of an entry let go serves its request again, with its
// metrics read afresh, until 32 fonts let go since, or a change of face, have dropped it.
TEST_F(FontCacheTest, FontsOfEntriesLetGoServeTheirRequestAgain) {
  cache.SetCapacity(1);
  DrawContext dc(surface, cache);
  // These are 34 sizes. At the end 43 is in use and 33 fonts have been let go, one more than are
  // kept, so size 10 is gone while 11 to 42 remain.
  for (int size = 10; size <= 43; ++size) dc.SelectFont(true, size, 0);
  EXPECT_EQ(34, Created());
  surface.Forget();
  dc.SelectFont(true, 12, 0);
  EXPECT_EQ(0, Created());
  EXPECT_EQ(12, surface.Current().height);
  EXPECT_EQ((LineMetrics{13, 10}), dc.FontMetrics());
  EXPECT_EQ(1u, surface.CallsOf(Kind::GetTextMetrics).size());
  dc.SelectFont(true, 10, 0);
  EXPECT_EQ(1, Created());  // the oldest was dropped
  dc.Close();
  // Size 13 was still among the kept fonts, so the second creation below shows that the new face
  // discarded it.
  cache.Configure(0, u"Another face", 12, false, 0);
  DrawContext again(surface, cache);
  again.SelectFont(true, 13, 0);
  EXPECT_EQ(2, Created());
}

TEST_F(FontCacheTest, ReleaseTrimsBackToCapacityUpToTheFirstFontInUse) {
  cache.SetCapacity(1);
  RecordingSurface other, third;
  DrawContext a(surface, cache), b(other, cache), c(third, cache);
  a.SelectFont(true, 10, 0);
  b.SelectFont(true, 11, 0);
  c.SelectFont(true, 12, 0);
  EXPECT_EQ((std::vector<int>{10, 11, 12}), Sizes());  // every entry in use: none reused
  b.Close();
  // Trimming works from the front and stops at the first entry in use, so size 11 stays although
  // no context needs it now.
  EXPECT_EQ((std::vector<int>{10, 11, 12}), Sizes());  // the first is still used by a
  a.Close();
  // With size 10 free as well, both front entries go, and the one left is within the capacity of
  // one.
  EXPECT_EQ((std::vector<int>{12}), Sizes());
}

TEST_F(FontCacheTest, OnlyFaceAndSmoothingChangesDropFonts) {
  cache.Configure(0, u"Tahoma", 12, false, 0);
  DrawContext dc(surface, cache);
  dc.SelectStyledFont(0, 0, true);
  dc.Close();
  // Size, boldness and rotation change here while the entry stays, because these are part of what
  // a request asks for; old entries simply stop matching.
  cache.Configure(0, u"Tahoma", 16, true, 900);
  EXPECT_EQ(1u, cache.Entries().size());
  cache.Configure(2, u"Tahoma", 16, true, 900);
  EXPECT_TRUE(cache.Entries().empty());
  DrawContext again(surface, cache);
  again.SelectStyledFont(0, 0, true);
  again.Close();
  // The face is compared with regard to case, so a different spelling of the same name also
  // empties the cache.
  cache.Configure(2, u"tahoma", 16, true, 900);
  EXPECT_TRUE(cache.Entries().empty());
}

TEST_F(FontCacheTest, RotationChangeKeepsEntriesAndAddsRotatedFonts) {
  DrawContext dc(surface, cache);
  dc.SelectFont(false, 12, 0);
  cache.Configure(0, u"Tahoma", 12, false, 900);
  dc.SelectFont(false, 12, 0);
  // An unrotated request asks for escapement 0 and so finds the entry made before the rotation
  // changed. That is why two creations serve three requests, and why this entry ends up last.
  dc.SelectFont(true, 12, 0);
  ASSERT_EQ(2u, cache.Entries().size());
  EXPECT_EQ(900, cache.Entries()[0]->escapement);
  EXPECT_EQ(0, cache.Entries()[1]->escapement);
  EXPECT_EQ(2, Created());
  EXPECT_EQ(900, surface.CallsOf(Kind::CreateFont)[1].font.escapement);
}

TEST_F(FontCacheTest, CapacityOutsideOneToNinetyNineIsIgnored) {
  struct Case {
    int value;
    int expected;
  } cases[] = {{0, 6}, {100, 6}, {-3, 6}, {1, 1}, {99, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    FontCache fresh;
    // A refused value leaves the default of 6 in place; it is not moved to the nearest limit.
    fresh.SetCapacity(c.value);
    EXPECT_EQ(c.expected, fresh.Capacity());
  }
}

TEST_F(FontCacheTest, RequestsFollowFlagsAndSettings) {
  // Bold is switched on for all text, so the table shows which flags escape it: kFontNeverBold and
  // kFontInterfaceText give weight 400, kFontInterface still 700. The face name is cut to 31
  // characters, and the symbol font turns a requested 12 into a height of 14.
  cache.Configure(1, u"A face name longer than thirty-one characters", 12, true, 1800);
  struct Case {
    std::uint32_t flags;
    bool unrotated;
    std::u16string face;
    int height;
    int weight;
    bool italic;
    bool underline;
    int escapement;
  } cases[] = {
      {0, true, u"A face name longer than thirty-", 12, 700, false, false, 0},
      {kFontNeverBold | kFontItalic | kFontUnderline, false, u"A face name longer than thirty-", 12,
       400, true, true, 1800},
      {kFontInterfaceText, true, u"Tahoma", 12, 400, false, false, 0},
      {kFontInterface, true, u"Tahoma", 12, 700, false, false, 0},
      {kFontSymbol | kFontNeverBold, true, u"NewtonUni", 14, 400, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    RecordingSurface fresh;
    DrawContext dc(fresh, cache);
    dc.SelectFont(c.unrotated, 12, c.flags);
    const FontRequest& font = fresh.Current();
    EXPECT_EQ(c.face, font.face);
    EXPECT_EQ(c.height, font.height);
    EXPECT_EQ(c.weight, font.weight);
    EXPECT_EQ(c.italic, font.italic);
    EXPECT_EQ(c.underline, font.underline);
    EXPECT_EQ(c.escapement, font.escapement);
    EXPECT_EQ(FontQuality::ClearType, font.quality);
  }
}

TEST_F(FontCacheTest, SmoothingChoosesQuality) {
  // An unknown smoothing value such as 7 is treated like 0.
  const std::pair<int, FontQuality> cases[] = {{0, FontQuality::NonAntialiased},
                                               {1, FontQuality::ClearType},
                                               {2, FontQuality::Antialiased},
                                               {7, FontQuality::NonAntialiased}};
  for (auto [smoothing, quality] : cases) {
    SCOPED_TRACE(smoothing);
    cache.Configure(smoothing, u"Tahoma", 12, false, 0);
    EXPECT_EQ(quality, cache.RequestFor(12, 0, 0).quality);
  }
}

TEST_F(FontCacheTest, FontThatCannotBeCreatedLeavesThePreviousFontSelected) {
  DrawContext dc(surface, cache);
  dc.SelectFont(true, 20, 0);
  surface.failFonts = true;
  dc.SelectFont(true, 30, 0);
  EXPECT_EQ(20, surface.Current().height);
  // The context now holds an entry without a font, while the surface keeps size 20. Close must
  // still find its way back to the font the surface had at first.
  EXPECT_EQ(nullptr, dc.SelectedFont()->font);
  dc.Close();
  EXPECT_EQ(u"System", surface.Current().face);
}

}  // namespace
}  // namespace tovin
