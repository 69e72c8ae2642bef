#include "formats/PictureCache.h"

#include <gtest/gtest.h>

namespace tovin {
namespace {

struct FakeDecoder {
  int calls = 0;
  int width = 50;
  bool fails = false;
  PictureCache::Decode operator()() {
    return [this](int maxWidth, int maxHeight, int) {
      ++calls;
      if (fails) return CachedPicture{};
      return CachedPicture{std::shared_ptr<const Bitmap>(reinterpret_cast<const Bitmap*>(this),
                                                         [](const Bitmap*) {}),
                           std::min(width, maxWidth), std::min(40, maxHeight)};
    };
  }
};

TEST(PictureCacheTest, ReusesPicturesThatStillFit) {
  PictureCache cache;
  FakeDecoder decoder;
  ASSERT_TRUE(cache.Get(u"a", 100, 100, 0, decoder()));
  EXPECT_TRUE(cache.Get(u"a", 100, 100, 0, decoder()));
  EXPECT_TRUE(cache.Get(u"a", 200, 300, 0, decoder()));  // smaller than both limits
  EXPECT_EQ(decoder.calls, 1);
  cache.Get(u"a", 30, 300, 0, decoder());  // too wide now
  EXPECT_EQ(decoder.calls, 2);
  cache.Get(u"a", 30, 300, 900, decoder());  // another rotation
  EXPECT_EQ(decoder.calls, 3);
  const CachedPicture* picture = cache.Get(u"a", 30, 300, 900, decoder());
  EXPECT_EQ(decoder.calls, 3);
  EXPECT_EQ(picture->width, 30);
}

TEST(PictureCacheTest, FourEntriesOldestGoesFirst) {
  PictureCache cache;
  FakeDecoder decoder;
  for (const char16_t* name : {u"a", u"b", u"c", u"d", u"a", u"e"}) cache.Get(name, 10, 10, 0, decoder());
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

// A failed decode frees its entry; the next picture takes it, and the one after that still
// pushes out the oldest, never the newest.
TEST(PictureCacheTest, AFreedEntryDoesNotMakeTheNewestTheOldest) {
  PictureCache cache;
  FakeDecoder decoder;
  for (const char16_t* name : {u"a", u"b", u"c", u"d"}) cache.Get(name, 10, 10, 0, decoder());
  decoder.fails = true;
  EXPECT_FALSE(cache.Get(u"a", 20, 20, 0, decoder()));  // "a" again, and it fails: freed
  decoder.fails = false;
  cache.Get(u"x", 10, 10, 0, decoder());  // takes the freed entry
  cache.Get(u"y", 10, 10, 0, decoder());  // pushes out "b", the oldest
  const int calls = decoder.calls;
  for (const char16_t* name : {u"x", u"y", u"c", u"d"}) cache.Get(name, 10, 10, 0, decoder());
  EXPECT_EQ(decoder.calls, calls);
  cache.Get(u"b", 10, 10, 0, decoder());
  EXPECT_EQ(decoder.calls, calls + 1);
}

}  // namespace
}  // namespace tovin
