/*
 * Renders books with pictures to PNG through the tool and inspects the pixels of the result. The
 * pictures are encoded in memory, written as books of their own or embedded as Base64 in a
 * FictionBook, rendered at a given rotation, and read back as a Page. The checks either look at
 * single points, where the place matters, or count pixels of a colour, where only the size does.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fakes/PictureEncoding.h"
#include "fakes/TempDir.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::EncodeJpeg;
using testing::EncodePng;
using testing::RunTool;
using Rgb = std::array<int, 3>;

// A page the tool wrote, read back as 8-bit RGB.
struct Page {
  // A width of 0 marks a page that could not be read; the tests assert on the width before they
  // look at pixels.
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  // Rows follow each other without padding, three bytes per pixel. The point must lie inside the
  // page, as nothing is checked here.
  Rgb At(int x, int y) const {
    const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 3)];
    return {p[0], p[1], p[2]};
  }
  // How many pixels are near this colour.
  int Count(Rgb colour) const {
    // A channel may differ by up to 10, which allows for the losses of JPEG: {5, 195, 8} counts as
    // {0, 200, 0}. All three channels have to be near.
    int n = 0;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
      bool near = true;
      for (int c = 0; c < 3; ++c) near = near && std::abs(pixels[i + c] - colour[c]) <= 10;
      n += near;
    }
    return n;
  }
};

// Returns an empty page when the file can't be opened or decoded. The size is filled in only after
// the pixels are complete, so a width above 0 means that the pixels are there.
Page ReadPage(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Page page;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return page;
  image.format = PNG_FORMAT_RGB;
  page.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, page.pixels.data(), 0, nullptr)) return {};
  page.width = static_cast<int>(image.width);
  page.height = static_cast<int>(image.height);
  return page;
}

// Encodes three bytes at a time into four digits and pads a short last group with "=". The single
// byte 0x4D becomes the group 0x4D0000, whose first two digits are 19 and 16, so the result is
// "TQ==".
std::string Base64(const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to an unsigned byte comes first; a negative char would otherwise spread its sign
    // bits over the whole group.
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 2]);
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[group & 63] : '=';
    // Breaks the line after 57 input bytes, which are 76 digits: i moves in steps of 3, and 54 is
    // the start of the nineteenth group.
    if (i % 57 == 54) out += '\n';
  }
  return out;
}

// Red on the left half, blue on the right.
std::vector<int> Halves(int x, int) {
  return x < 40 ? std::vector<int>{230, 0, 0} : std::vector<int>{0, 0, 230};
}

class RenderPicturesToolTest : public ::testing::Test {
 protected:
  // The rotation is in tenths of a degree, so 1800 turns the page upside down, and pages count
  // from 1. The output file is the same for all calls, so it is read back before the next one can
  // replace it.
  Page Render(const std::filesystem::path& book, int rotation, int page = 1) {
    const auto out = work.File("page.png");
    auto result =
        RunTool({"render", book.string(), "--width", "320", "--height", "200", "--rotate",
                 std::to_string(rotation), "--page", std::to_string(page), "--out", out.string()},
                config.Path().string());
    EXPECT_EQ(result.status, 0) << result.err;
    return ReadPage(out);
  }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    std::ofstream(work.File(name), std::ios::binary) << bytes;
    return work.File(name);
  }

  testing::TempDir config;
  testing::TempDir work;
};

// A lone picture is shown on a black page, centred at the top of the page and turned with it.
TEST_F(RenderPicturesToolTest, LonePicturesShowOnABlackPage) {
  const auto png = Write("halves.png", EncodePng(80, 40, false, Halves));
  const auto jpeg = Write("halves.jpg", EncodeJpeg(80, 40, Halves));
  for (const auto& book : {png, jpeg}) {
    SCOPED_TRACE(book.string());
    // The picture is 80 wide on a page of 320, so it starts at (320 - 80) / 2 = 120. Red covers x
    // from 120 to 159 and blue from 160 to 199.
    Page upright = Render(book, 0);
    ASSERT_EQ(upright.width, 320);
    EXPECT_EQ(upright.At(5, 190), (Rgb{0, 0, 0}));
    EXPECT_NEAR(upright.At(125, 20)[0], 230, 12);  // picture from x = 120 to 200
    EXPECT_NEAR(upright.At(195, 20)[2], 230, 12);
    // Half a turn takes (x, y) to (319 - x, 199 - y). The red point at (125, 20) lands at (194,
    // 179), next to the one checked below, so red is now on the right.
    Page turned = Render(book, 1800);
    ASSERT_EQ(turned.width, 320);
    EXPECT_NEAR(turned.At(195, 180)[0], 230, 12);  // upside down at the bottom
    EXPECT_NEAR(turned.At(125, 180)[2], 230, 12);
    EXPECT_EQ(turned.At(5, 5), (Rgb{0, 0, 0}));
  }
}

// The cover comes first as a block picture; an inline picture stands in its paragraph's line.
TEST_F(RenderPicturesToolTest, BookPicturesShowInTheirPlaces) {
  // Cover and dot have different colours, neither of them used by the page's text, so their pixels
  // can be counted apart.
  const std::string cover = Base64(EncodePng(60, 30, false, [](int, int) {
    return std::vector<int>{0, 200, 0};
  }));
  const std::string dot = Base64(EncodeJpeg(12, 12, [](int, int) {
    return std::vector<int>{200, 0, 200};
  }));
  // An image's href is "#" and the id of the binary that holds its data. The cover is named only
  // in the description, while the dot is referred to from within the paragraph.
  const auto book =
      Write("pictures.fb2",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
            "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
            "<description><title-info><book-title>Pictures</book-title>"
            "<coverpage><image l:href=\"#cover.png\"/></coverpage></title-info></description>\n"
            "<body><section><p>A dot <image l:href=\"#dot\"/> in a line.</p></section></body>\n"
            "<binary id=\"cover.png\" content-type=\"image/png\">" +
                cover +
                "</binary>\n"
                "<binary id=\"dot\" content-type=\"image/jpg\">" +
                dot + "</binary>\n</FictionBook>\n");
  // The counts do not depend on where the pictures stand, so the same checks hold for the upright
  // page and for the quarter turn.
  for (int rotation : {0, 900}) {
    SCOPED_TRACE(rotation);
    Page page = Render(book, rotation);
    ASSERT_GT(page.width, 0);
    // The cover must appear once and unscaled: 60 * 30 = 1800 pixels, give or take 60. At double
    // size there would be 7200.
    EXPECT_NEAR(page.Count({0, 200, 0}), 60 * 30, 60);
    // The dot has 144 pixels. The margin of 30 is wider in proportion than the cover's, as this
    // one went through JPEG.
    EXPECT_NEAR(page.Count({200, 0, 200}), 12 * 12, 30);
  }
}

}  // namespace
}  // namespace tovin
