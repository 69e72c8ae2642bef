/*
 * Checks that a DrawContext sends a surface just the state changes it needs and puts the surface
 * back when it ends. The tests count the calls logged by a recording surface and read the
 * reference counts of the shared FontCache. A context sets background mode and colours on opening,
 * selects fonts through the cache, and on closing restores the font it found and gives up its
 * reference.
 */
#include <gtest/gtest.h>

#include "fakes/RecordingSurface.h"
#include "layout/DrawContext.h"
#include "settings/ColorProfile.h"

namespace tovin {
namespace {

using testing::RecordingSurface;
using Kind = RecordingSurface::Call::Kind;

TEST(DrawContextTest, OpensWithProfileColoursAndSendsOnlyChanges) {
  RecordingSurface surface;
  FontCache cache;
  {
    DrawContext dc(surface, cache);
    ASSERT_EQ(3u, surface.calls.size());
    EXPECT_EQ(Kind::SetOpaqueBackground, surface.calls[0].kind);
    EXPECT_FALSE(surface.calls[0].opaque);
    EXPECT_EQ(ColorProfile::Instance().Get(kColourText), surface.calls[1].colour);
    EXPECT_EQ(ColorProfile::Instance().Get(kColourBackground), surface.calls[2].colour);
    surface.Forget();
    dc.SetTextColour(dc.TextColour());
    dc.SetBackColour(dc.BackColour());
    // No pen call is expected, since a new context already takes the pen to be black.
    dc.SetPenColour(0);  // black first keeps the surface's own pen
    EXPECT_TRUE(surface.calls.empty());
    dc.SetTextColour(0x123456);
    dc.SetTextColour(0x123456);
    dc.SetPenColour(0x0000FF);
    dc.SetPenColour(0x0000FF);
    dc.SetPenColour(0x00FF00);
    EXPECT_EQ(1u, surface.CallsOf(Kind::SetTextColour).size());
    EXPECT_EQ(2u, surface.CallsOf(Kind::SetPenColour).size());
    surface.Forget();
  }
  // Leaving the block destroys the context, which must turn the green pen back to black.
  auto pens = surface.CallsOf(Kind::SetPenColour);
  ASSERT_EQ(1u, pens.size());
  EXPECT_EQ(0u, pens[0].colour);
}

TEST(DrawContextTest, CloseRestoresTheFontFoundAndReleasesItsOwn) {
  RecordingSurface surface;
  FontCache cache;
  DrawContext dc(surface, cache);
  dc.SelectStyledFont(2, kFontBold, true);
  EXPECT_EQ(14, surface.Current().height);
  dc.SelectStyledFont(2, kFontBold, true);
  EXPECT_EQ(1u, surface.CallsOf(Kind::SelectFont).size());
  // One reference belongs to the cache and one to the context.
  EXPECT_EQ(2, cache.Entries().front()->references);
  dc.Close();
  EXPECT_EQ(RecordingSurface::DefaultFont(), surface.Current());
  EXPECT_EQ(1, cache.Entries().front()->references);
  // A second Close must not give up the cache's own reference too.
  dc.Close();
  EXPECT_EQ(1, cache.Entries().front()->references);
}

TEST(DrawContextTest, AllBoldForcesBoldExceptNeverBoldRequests) {
  RecordingSurface surface;
  FontCache cache;
  cache.Configure(0, u"Tahoma", 12, true, 0);
  DrawContext dc(surface, cache);
  dc.SelectStyledFont(0, 0, true);
  EXPECT_TRUE(surface.Current().Bold());
  EXPECT_EQ(kFontBold, dc.SelectedFont()->flags);
  dc.SelectFont(true, 9, kFontInterfaceText);
  EXPECT_FALSE(surface.Current().Bold());
}

TEST(DrawContextTest, MetricsAndMeasuringComeFromTheSelectedFont) {
  RecordingSurface surface;
  surface.pixelsPerInch = 120;
  FontCache cache;
  DrawContext dc(surface, cache);
  dc.SelectFont(true, 24, kFontBold);
  EXPECT_EQ((LineMetrics{26, 20}), dc.FontMetrics());
  EXPECT_EQ(15, dc.HyphenWidth());
  int extents[4] = {};
  // Characters are 15 wide, so two fit into 44 (30, while three need 45), yet the width returned
  // is that of the whole text, 60. The extents are running totals.
  EXPECT_EQ((TextExtent{2, 60, 26}), dc.MeasureText(u"abcd", 44, extents));
  EXPECT_EQ(15, extents[0]);
  EXPECT_EQ(60, extents[3]);
  EXPECT_EQ(120, dc.DpiX());
  surface.pixelsPerInch = 96;
  // The context keeps the resolution it has already read.
  EXPECT_EQ(120, dc.DpiX());
}

}  // namespace
}  // namespace tovin
