#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "fakes/TempDir.h"
#include "layout/PngFile.h"

namespace tovin {
namespace {

// Pixels as the page is painted (0xAARRGGBB words, rows with padding) come back from the file
// as the same colours: as RGB, or as grey when every pixel is grey.
TEST(PngFileTest, WritesThePaintedColours) {
  struct Case {
    std::uint32_t colours[6];
    int colourType;
  } cases[] = {
      {{0xFF102030, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000},
       PNG_COLOR_TYPE_RGB},
      {{0xFF101010, 0xFFFFFFFF, 0x00000000, 0xFF7F7F7F, 0xFFFFFFFF, 0xFF7F7F80},
       PNG_COLOR_TYPE_RGB},
      {{0xFF101010, 0xFFFFFFFF, 0x00000000, 0xFF7F7F7F, 0xFFFFFFFF, 0xFFC0C0C0},
       PNG_COLOR_TYPE_GRAY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colourType);
    testing::TempDir dir;
    const std::string path = dir.File("page.png").string();
    const int width = 3;
    const int height = 2;
    const long stride = 4 * width + 8;
    // The padding after each row is coloured: only the pixels decide.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride / 4 * height), 0xDEADBEEF);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[y * stride / 4 + x] = c.colours[y * width + x];
    ASSERT_TRUE(WritePng(path, reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height,
                         stride));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ((image.format & PNG_FORMAT_FLAG_COLOR) != 0, c.colourType == PNG_COLOR_TYPE_RGB);
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    for (int i = 0; i < width * height; ++i) {
      const std::uint32_t colour = c.colours[i];
      EXPECT_EQ(rgb[3 * i], (colour >> 16) & 0xFF) << i;
      EXPECT_EQ(rgb[3 * i + 1], (colour >> 8) & 0xFF) << i;
      EXPECT_EQ(rgb[3 * i + 2], colour & 0xFF) << i;
    }
  }
}

TEST(PngFileTest, AFolderThatIsNotThereIsAFailure) {
  const std::uint32_t pixel = 0xFFFFFFFF;
  EXPECT_FALSE(WritePng("/nonexistent-folder/page.png",
                        reinterpret_cast<const std::uint8_t*>(&pixel), 1, 1, 4));
}

}  // namespace
}  // namespace tovin
