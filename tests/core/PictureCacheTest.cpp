#include <gtest/gtest.h>

#include "core/PictureCache.h"

namespace tovin {
namespace {

struct FakeDecoder {
  int calls = 0;
  int width = 50;
  bool fails = false;
  PictureCache::Decode operator()() {
    return [this](int maxWidth, int maxHeight, int) {
      ++calls;
      if (fails) return DecodedImage{};
      return DecodedImage{std::make_unique<Bitmap>(1, 1, PixelFormat::Bgr888),
                          std::min(width, maxWidth), std::min(40, maxHeight)};
    };
  }
};

TEST(PictureCacheTest, ReusesPicturesThatStillFit) {
  PictureCache cache(4);
  FakeDecoder decoder;
  ASSERT_TRUE(cache.Get(u"a", 100, 100, 0, decoder()));
  EXPECT_TRUE(cache.Get(u"a", 100, 100, 0, decoder()));
  EXPECT_TRUE(cache.Get(u"a", 200, 300, 0, decoder()));  // smaller than both limits
  EXPECT_EQ(decoder.calls, 1);
  cache.Get(u"a", 30, 300, 0, decoder());  // too wide now
  EXPECT_EQ(decoder.calls, 2);
  cache.Get(u"a", 30, 300, 900, decoder());  // another rotation
  EXPECT_EQ(decoder.calls, 3);
  const DecodedImage* picture = cache.Get(u"a", 30, 300, 900, decoder());
  EXPECT_EQ(decoder.calls, 3);
  EXPECT_EQ(picture->width, 30);
  cache.Get(u"a", 40, 300, 900, decoder());  // exactly as wide as the old limit is not below it
  EXPECT_EQ(decoder.calls, 4);
}

// Layout asks for an inline picture with the room left on the line, the renderer with the
// picture's own width and the line's height: an unscaled picture serves both.
TEST(PictureCacheTest, UnscaledPictureServesLayoutAndPainting) {
  PictureCache cache(4);
  FakeDecoder decoder;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(cache.Get(u"a", 300, 500, 0, decoder()));  // 50 x 40 of 300 x 500
    ASSERT_TRUE(cache.Get(u"a", 50, 43, 0, decoder()));
  }
  EXPECT_EQ(decoder.calls, 1);
  cache.Get(u"a", 49, 43, 0, decoder());  // it no longer fits
  EXPECT_EQ(decoder.calls, 2);
}

TEST(PictureCacheTest, FourEntriesOldestGoesFirst) {
  PictureCache cache(4);
  FakeDecoder decoder;
  for (const char16_t* name : {u"a", u"b", u"c", u"d", u"a", u"e"})
    cache.Get(name, 10, 10, 0, decoder());
  EXPECT_EQ(decoder.calls, 5);
  cache.Get(u"b", 10, 10, 0, decoder());  // still there
  EXPECT_EQ(decoder.calls, 5);
  cache.Get(u"a", 10, 10, 0, decoder());  // "a" was the oldest and made room for "e"
  EXPECT_EQ(decoder.calls, 6);
  decoder.fails = true;
  EXPECT_FALSE(cache.Get(u"x", 10, 10, 0, decoder()));
  cache.Clear();
  decoder.fails = false;
  cache.Get(u"b", 10, 10, 0, decoder());
  EXPECT_EQ(decoder.calls, 8);
}

// A failed decode frees an entry; the next name takes it and must not be the next to go.
TEST(PictureCacheTest, EntryFreedByAFailureIsRefilledAsTheNewest) {
  PictureCache cache(4);
  FakeDecoder decoder;
  for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"}) cache.Get(name, 10, 10, 0, decoder());
  decoder.fails = true;
  cache.Get(u"b", 20, 20, 0, decoder());  // "b" must be decoded again and fails
  decoder.fails = false;
  cache.Get(u"f", 10, 10, 0, decoder());  // takes the entry "b" left
  cache.Get(u"g", 10, 10, 0, decoder());  // pushes out "c", the oldest
  const int calls = decoder.calls;
  for (const char16_t* name : {u"d", u"e", u"f", u"g"}) cache.Get(name, 10, 10, 0, decoder());
  EXPECT_EQ(decoder.calls, calls);
}

}  // namespace
}  // namespace tovin
