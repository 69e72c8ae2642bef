#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "fakes/PictureEncoding.h"
#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "layout/Thumbnail.h"
#include "layout/ThumbnailCache.h"
#include "records/LibraryScan.h"

namespace tovin {
namespace {

using testing::EncodePng;

// A tall red picture with a blue top row, and the same with a half-transparent right half.
std::string TallPicture(bool alpha) {
  return EncodePng(40, 600, alpha, [alpha](int x, int y) {
    if (y == 0) return std::vector<int>{0, 0, 255, 255};
    return std::vector<int>{255, 0, 0, alpha && x >= 20 ? 0 : 255};
  });
}

std::string EpubWithCover(const std::string& cover) {
  return testing::BuildZip({
      {"mimetype", "application/epub+zip", false},
      {"META-INF/container.xml",
       "<container><rootfiles><rootfile full-path='p.opf'/></rootfiles></container>"},
      {"p.opf",
       "<package xmlns='http://www.idpf.org/2007/opf'><metadata/><manifest>"
       "<item id='c' href='c.xhtml' media-type='application/xhtml+xml'/>"
       "<item id='i' href='cover.png' media-type='image/png' properties='cover-image'/>"
       "</manifest><spine><itemref idref='c'/></spine></package>"},
      {"c.xhtml", "<html><body><p>x</p></body></html>"},
      {"cover.png", cover},
  });
}

// Colours as the resampler leaves them: each channel within a step of rounding.
bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
      return false;
  return true;
}

class ThumbnailTest : public ::testing::Test {
 protected:
  std::u16string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.File(name), std::ios::binary) << bytes;
    return dir.File(name).u16string();
  }
  testing::TempDir dir;
};

// The cover keeps its colours and its proportions at the height asked; what is transparent
// lies on white.
TEST_F(ThumbnailTest, CoversAreScaledToFitWithTheirColours) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t right;  // a pixel of the right half
  };
  const Case cases[] = {
      {"book.epub", EpubWithCover(TallPicture(false)), 0xFFFF0000u},
      {"picture.png", TallPicture(true), 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Thumbnail> thumbnail = MakeThumbnail(Write(c.name, c.bytes), 512, 256);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->height, 256);
    EXPECT_EQ(thumbnail->width, 17);
    ASSERT_EQ(thumbnail->pixels.size(), 17u * 256u);
    EXPECT_TRUE(Near(thumbnail->pixels[17 * 128 + 2], 0xFFFF0000u));
    EXPECT_TRUE(Near(thumbnail->pixels[17 * 128 + 15], c.right));
    // The blue top row is at the top.
    EXPECT_GT(thumbnail->pixels[3] & 0xFF, 0x40u);
    EXPECT_LT(thumbnail->pixels[17 * 255 + 3] & 0xFF, 0x08u);
  }
  // A small cover is not blown up.
  std::optional<Thumbnail> small =
      MakeThumbnail(Write("small.png", EncodePng(3, 2, false,
                                                 [](int, int) {
                                                   return std::vector<int>{1, 2, 3};
                                                 })),
                    256, 256);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 3);
  EXPECT_EQ(small->pixels[0], 0xFF010203u);
}

// A PNG whose header says 20 000 x 20 000 pixels, with no data after it.
std::string HugePictureHeader() {
  auto chunk = [](const std::string& type, const std::string& data) {
    std::string bytes;
    for (int shift : {24, 16, 8, 0}) bytes += static_cast<char>(data.size() >> shift & 0xFF);
    const std::string body = type + data;
    const auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
    bytes += body;
    for (int shift : {24, 16, 8, 0}) bytes += static_cast<char>(crc >> shift & 0xFF);
    return bytes;
  };
  const std::string size("\0\0\x4E\x20", 4);  // 20 000
  return std::string("\x89PNG\r\n\x1A\n", 8) +
         chunk("IHDR", size + size + std::string("\x08\x02\0\0\0", 5)) + chunk("IEND", "");
}

TEST_F(ThumbnailTest, NoCoverGivesNothing) {
  // A cover too large to decode is refused before anything is made for it.
  EXPECT_FALSE(MakeThumbnail(Write("huge.epub", EpubWithCover(HugePictureHeader())), 256, 256));
  EXPECT_FALSE(
      MakeThumbnail(Write("broken.epub", EpubWithCover("\x89PNG\r\n\x1A\nbroken")), 256, 256));
  EXPECT_FALSE(MakeThumbnail(Write("text.txt", "text\n"), 256, 256));
  EXPECT_FALSE(MakeThumbnail(dir.File("missing.epub").u16string(), 256, 256));
}

// Thumbnails are made in the background and kept; a book without a cover is marked so, and a
// book that changed needs a new one.
TEST_F(ThumbnailTest, TheCacheMakesEachThumbnailOnce) {
  ThumbnailCache cache(dir.File("cache"));
  const std::u16string covered = Write("book.epub", EpubWithCover(TallPicture(false)));
  const std::u16string plain = Write("text.txt", "text\n");
  LibraryBook first = ReadLibraryBook(covered, *StampOf(covered));
  LibraryBook second = ReadLibraryBook(plain, *StampOf(plain));
  EXPECT_EQ(cache.Look(first), ThumbnailCache::State::Missing);
  cache.Request(first);
  cache.Request(second);
  cache.Request(first);
  std::vector<std::u16string> made;
  while (made.size() < 2) {
    for (std::u16string& path : cache.TakeMade()) made.push_back(std::move(path));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::u16string>{covered, plain}));
  EXPECT_EQ(cache.Look(first), ThumbnailCache::State::Made);
  EXPECT_EQ(testing::FileBytes(cache.FileOf(first)).substr(1, 3), "PNG");
  EXPECT_EQ(cache.Look(second), ThumbnailCache::State::NoCover);
  first.stamp.mtime += 1;
  EXPECT_EQ(cache.Look(first), ThumbnailCache::State::Missing);
}

}  // namespace
}  // namespace tovin
