/*
 * Checks how a key is picked by pressing it: releases are recorded, and the result is the smallest
 * key recorded, or 0 when there is none. KeyUp answers true for a release that counts, and
 * AnyRecordedKeyHeld tells whether a recorded key is down.
 */
#include <gtest/gtest.h>

#include "platform/VirtualKey.h"
#include "view/KeyGrab.h"

namespace tovin {
namespace {

TEST(KeyGrabTest, KeysPressedTogetherGiveTheSmallestOnceAllAreReleased) {
  KeyGrab grab;
  EXPECT_FALSE(grab.KeyDown('B', false));
  EXPECT_FALSE(grab.KeyDown('A', false));
  EXPECT_FALSE(grab.KeyDown('A', true));
  EXPECT_TRUE(grab.KeyUp('B', false));
  EXPECT_TRUE(grab.AnyRecordedKeyHeld() == false);  // B is up, A not yet recorded
  EXPECT_TRUE(grab.KeyUp('A', false));
  // Both keys are recorded by now; 'A' is 65 and 'B' is 66, so the smaller wins although it was
  // released last.
  EXPECT_EQ(grab.Result(), 65u);
}

TEST(KeyGrabTest, ARecordedKeyHeldAgainKeepsTheWindowOpen) {
  KeyGrab grab;
  grab.KeyDown(vk::Left, false);
  grab.KeyUp(vk::Left, false);
  EXPECT_FALSE(grab.AnyRecordedKeyHeld());
  grab.KeyDown(vk::Left, false);
  EXPECT_TRUE(grab.AnyRecordedKeyHeld());
  // A repeat arrives as release and press: not a release.
  EXPECT_FALSE(grab.KeyUp(vk::Left, true));
  EXPECT_TRUE(grab.AnyRecordedKeyHeld());
}

TEST(KeyGrabTest, TheActionKeyIsEnterAndModifiersAreNeverRecorded) {
  KeyGrab grab;
  EXPECT_TRUE(grab.KeyDown(vk::Action, false));
  EXPECT_TRUE(grab.KeyUp(vk::Action, false));
  EXPECT_EQ(grab.Result(), vk::Enter);

  KeyGrab modifiers;
  for (std::uint32_t key : {16u, 17u, 18u, 91u, 92u, 160u, 165u}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(IsModifierKey(key));
    modifiers.KeyDown(key, false);
    EXPECT_FALSE(modifiers.KeyUp(key, false));
  }
  EXPECT_EQ(modifiers.Result(), 0u);
  EXPECT_FALSE(IsModifierKey(19));
  EXPECT_FALSE(IsModifierKey(166));
}

TEST(KeyGrabTest, ValuesBeyondSixteenAreDropped) {
  KeyGrab grab;
  // The keys 100 to 115 take all sixteen places, so 65 cannot become the result although it is
  // smaller.
  for (std::uint32_t key = 100; key < 116; ++key) grab.KeyUp(key, false);
  EXPECT_TRUE(grab.KeyUp(65, false));  // still restarts the wait, but is not kept
  EXPECT_EQ(grab.Result(), 100u);
}

}  // namespace
}  // namespace tovin
