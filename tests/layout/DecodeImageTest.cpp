/*
 * Checks picture decoding from raw bytes to a bitmap ready for the screen: size limits, JPEG
 * prescaling, gamma, resampling, rotation, transparency, and damaged or oversized input. Most
 * tests encode a small PNG or JPEG from a colour function, feed it through the fixture's Decode
 * and read pixels back with PixelAt. The recording surface supplies the screen depth and the
 * background colour, so a test that needs other values sets them before decoding. PNG results can
 * often be compared exactly, while JPEG, 16-bit output and blended pixels get a tolerance.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <optional>

#include "fakes/LargestAllocation.h"
#include "fakes/PictureEncoding.h"
#include "fakes/RecordingSurface.h"
#include "fakes/TempDir.h"
#include "layout/DecodeImage.h"
#include "layout/GammaTable.h"
#include "layout/JpegDecoding.h"
#include "layout/OutputBitmap.h"
#include "settings/Parameters.h"

namespace tovin {
namespace {

using testing::EncodeJpeg;
using testing::EncodePng;
using testing::MemoryBytes;
using testing::PngPicture;
using Rgb = std::array<int, 3>;

// Returns red, green, blue whatever the bitmap's format: 24-bit rows store blue first, and 5-6-5
// pixels are read low byte first. The widened 5-6-5 channels keep zero low bits, so a full red
// reads as 31 << 3 = 248, not 255, and comparisons at 16 bits need a tolerance.
Rgb PixelAt(const Bitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.Row(y) + x * bitmap.BytesPerPixel();
  if (bitmap.Format() == PixelFormat::Bgr888) return {p[2], p[1], p[0]};
  const int v = p[0] | p[1] << 8;
  return {(v >> 11) << 3, ((v >> 5) & 0x3F) << 2, (v & 0x1F) << 3};
}

void ExpectNear(const Rgb& actual, const Rgb& expected, int tolerance) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c;
}

class DecodeImageTest : public ::testing::Test {
 protected:
  // The default piece size is larger than the test data, so a picture arrives in one read unless a
  // test asks for small pieces. The stream lives just for this call, and the returned image is
  // used after it is gone.
  DecodedImage Decode(const std::string& bytes, int maxWidth, int maxHeight, int rotation = 0,
                      std::u16string_view type = u"image/png", int piece = 1 << 30) {
    MemoryBytes stream(bytes, piece);
    return DecodeImage(&surface, type, stream, maxWidth, maxHeight, rotation);
  }

  testing::RecordingSurface surface;
};

TEST(JpegScaleTest, SmallestScaleNotNarrowerThanTheLimit) {
  // An eighth of 1600 is 200, narrower than 300, so the divisor stops at 4.
  EXPECT_EQ(JpegScale(1600, 300), 4u);  // 400 wide, then boxed down
  EXPECT_EQ(JpegScale(1600, 800), 2u);  // exactly 800
  EXPECT_EQ(JpegScale(1600, 801), 1u);
  EXPECT_EQ(JpegScale(4000, 100), 8u);  // never beyond 1/8
  EXPECT_EQ(JpegScale(100, 300), 1u);
}

TEST(ScaledSizeTest, FitsBothLimitsKeepingProportions) {
  EXPECT_EQ(ScaledSize({400, 300}, 300, 400), (ImageSize{300, 225}));
  EXPECT_EQ(ScaledSize({800, 600}, 800, 600), (ImageSize{800, 600}));
  EXPECT_EQ(ScaledSize({100, 50}, 300, 400), (ImageSize{100, 50}));  // never enlarged
  // The height limit decides here: 300 * 400 / 900 is 133.3, cut down to 133. By the same rounding
  // the next case ends with a height of 0, since 1 * 100 / 1000 is below one pixel.
  EXPECT_EQ(ScaledSize({300, 900}, 300, 400), (ImageSize{133, 400}));
  EXPECT_EQ(ScaledSize({1000, 1}, 100, 100), (ImageSize{100, 0}));
}

TEST(GammaTableTest, DefaultIsIdentityAndSmallerGammaDarkens) {
  const GammaTable identity = MakeGammaTable(2200000);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(identity[static_cast<std::size_t>(v)], v);
  // 255 * (128 / 255)^2.2 is about 55.98, so the expected 55 is that value cut down, not rounded.
  // The gamma test on whole pictures further down relies on the same number.
  EXPECT_EQ(MakeGammaTable(1000000)[128], 55);
  EXPECT_EQ(MakeGammaTable(0), MakeGammaTable(1000000));  // clamped to 1
  EXPECT_EQ(MakeGammaTable(9000000), MakeGammaTable(5000000));
  EXPECT_GT(MakeGammaTable(5000000)[128], 128);
}

TEST_F(DecodeImageTest, JpegSizesFollowTheLimits) {
  const std::string jpeg = EncodeJpeg(1600, 1200, [](int, int) {
    return std::vector<int>{200, 40, 40};
  });
  // In the last case the height limit wins: 1600 * 20 / 1200 is 26.7, cut down to 26. The third
  // case has limits beyond the picture, which must keep its 1600 by 1200.
  struct Case {
    int maxWidth, maxHeight, width, height;
  } cases[] = {
      {300, 400, 300, 225}, {800, 600, 800, 600}, {2000, 2000, 1600, 1200}, {100, 20, 26, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxWidth);
    DecodedImage image = Decode(jpeg, c.maxWidth, c.maxHeight, 0, u"image/jpeg");
    ASSERT_TRUE(image.bitmap);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    ExpectNear(PixelAt(*image.bitmap, image.width / 2, image.height / 2), {200, 40, 40}, 8);
  }
}

TEST_F(DecodeImageTest, SmallPictureKeepsItsSizeAndColours) {
  const std::string png = EncodePng(100, 50, false, [](int x, int) {
    return std::vector<int>{x < 50 ? 255 : 0, 128, x < 50 ? 0 : 255};
  });
  DecodedImage image = Decode(png, 300, 400);
  ASSERT_TRUE(image.bitmap);
  EXPECT_EQ(image.width, 100);
  EXPECT_EQ(image.height, 50);
  // Exact comparison works because PNG is lossless and the picture is within both limits, so no
  // resampling mixes the two halves.
  EXPECT_EQ(PixelAt(*image.bitmap, 10, 10), (Rgb{255, 128, 0}));
  EXPECT_EQ(PixelAt(*image.bitmap, 90, 40), (Rgb{0, 128, 255}));
}

// Each source pixel (x, y) of a 3 x 2 picture lands where the rotation puts it.
TEST_F(DecodeImageTest, RotationPutsThePictureTopWhereThePageTopIs) {
  auto colour = [](int x, int y) { return std::vector<int>{x * 100, y * 200, 50}; };
  const std::string png = EncodePng(3, 2, false, colour);
  for (int bits : {24, 16}) {
    // The bitmap format follows the screen depth, so both pixel layouts go through the four
    // rotations.
    surface.screenBitsPerPixel = bits;
    for (int rotation : {0, 900, 1800, 2700}) {
      SCOPED_TRACE(rotation + bits);
      DecodedImage image = Decode(png, 100, 100, rotation);
      ASSERT_TRUE(image.bitmap);
      // The reported size stays that of the upright picture, 3 by 2, even when the bitmap itself
      // is 2 by 3.
      EXPECT_EQ(image.width, 3);
      EXPECT_EQ(image.height, 2);
      const bool sideways = rotation == 900 || rotation == 2700;
      EXPECT_EQ(image.bitmap->Width(), sideways ? 2 : 3);
      EXPECT_EQ(image.bitmap->Format(), bits == 16 ? PixelFormat::Rgb565 : PixelFormat::Bgr888);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
          // (bx, by) is where source pixel (x, y) must land in the turned bitmap. At 900 the top
          // left pixel (0, 0) goes to (0, 2), the bottom left of a bitmap 2 wide and 3 high; at
          // 2700 it goes to (1, 0), the top right.
          int bx = x, by = y;
          if (rotation == 900) bx = y, by = 2 - x;
          if (rotation == 1800) bx = 2 - x, by = 1 - y;
          if (rotation == 2700) bx = 1 - y, by = x;
          std::vector<int> c = colour(x, y);
          ExpectNear(PixelAt(*image.bitmap, bx, by), {c[0], c[1], c[2]}, bits == 16 ? 7 : 0);
        }
    }
  }
}

TEST_F(DecodeImageTest, GammaSettingCorrectsColours) {
  testing::ScopedSettings settings;
  const std::string png = EncodePng(4, 4, false, [](int, int) {
    return std::vector<int>{128, 128, 128};
  });
  WriteParameter(parameter::kGamma, 1000000);
  DecodedImage dark = Decode(png, 10, 10);
  // The same bytes and surface are decoded again after this write, so the second result proves
  // that the setting is read anew for a decode and not kept from the first.
  WriteParameter(parameter::kGamma, 2200000);
  DecodedImage plain = Decode(png, 10, 10);
  ASSERT_TRUE(dark.bitmap && plain.bitmap);
  EXPECT_EQ(PixelAt(*dark.bitmap, 1, 1), (Rgb{55, 55, 55}));
  EXPECT_EQ(PixelAt(*plain.bitmap, 1, 1), (Rgb{128, 128, 128}));
}

// Box filtering keeps a flat colour; error diffusion keeps the mean of a colour the 5-6-5
// levels cannot show.
TEST_F(DecodeImageTest, ResamplingKeepsColoursAndTheirMean) {
  const std::string flat = EncodePng(301, 97, false, [](int, int) {
    return std::vector<int>{100, 150, 30};
  });
  surface.screenBitsPerPixel = 16;
  DecodedImage image = Decode(flat, 64, 64);
  ASSERT_TRUE(image.bitmap);
  EXPECT_EQ(image.width, 64);
  // The width limit decides: 97 * 64 / 301 is 20.6, cut down to 20. Neither direction divides
  // evenly, so the boxes cover fractions of source pixels.
  EXPECT_EQ(image.height, 20);
  double sum[3] = {0, 0, 0};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      Rgb c = PixelAt(*image.bitmap, x, y);
      for (int k = 0; k < 3; ++k) sum[k] += c[k];
      // One step of a five-bit channel is 8, so a single pixel may sit on either neighbouring
      // level, such as 96 or 104 for a red of 100.
      ExpectNear(c, {100, 150, 30}, 8);
    }
  const double n = image.width * image.height;
  // Plain truncation would give a red of 96 everywhere and miss this mean by 4. The narrow
  // tolerance passes just when the error of one pixel is carried on to others.
  EXPECT_NEAR(sum[0] / n, 100, 1.0);
  EXPECT_NEAR(sum[1] / n, 150, 1.0);
  EXPECT_NEAR(sum[2] / n, 30, 1.0);
  // Black and white columns boxed in pairs give mid grey.
  const std::string stripes =
      EncodePng(40, 10, false, [](int x, int) { return std::vector<int>(3, x % 2 ? 255 : 0); });
  surface.screenBitsPerPixel = 24;
  // 40 by 10 becomes 20 by 5, so a target pixel averages one black and one white column: 255 / 2 =
  // 127.5.
  DecodedImage grey = Decode(stripes, 20, 20);
  ASSERT_TRUE(grey.bitmap);
  ExpectNear(PixelAt(*grey.bitmap, 7, 3), {127, 127, 127}, 1);
}

TEST_F(DecodeImageTest, TransparencyShowsTheBackground) {
  PngPicture palette;
  palette.width = 2;
  palette.height = 1;
  palette.colourType = 3;  // palette
  palette.bitDepth = 8;
  palette.palette = {10, 20, 30, 200, 100, 50};
  // Entry 0 is fully transparent and entry 1 fully opaque, so the left pixel must show what lies
  // behind it and the right one its own colour.
  palette.transparency = {0, 255};
  palette.rows = {0, 1};
  surface.SetBackColour(MakeColour(0, 0, 255));
  DecodedImage page = Decode(EncodePng(palette), 10, 10);
  ASSERT_TRUE(page.bitmap);
  ExpectNear(PixelAt(*page.bitmap, 0, 0), {0, 0, 255}, 2);
  ExpectNear(PixelAt(*page.bitmap, 1, 0), {200, 100, 50}, 2);
  // With a background in the file, the left pixel takes that colour, and the blue set on the
  // surface no longer shows.
  palette.background = std::vector<std::uint16_t>{1};  // the file's own background: entry 1
  DecodedImage own = Decode(EncodePng(palette), 10, 10);
  ASSERT_TRUE(own.bitmap);
  ExpectNear(PixelAt(*own.bitmap, 0, 0), {200, 100, 50}, 2);
  // 16-bit grey with alpha and a 16-bit background.
  PngPicture grey;
  grey.width = 2;
  grey.colourType = 4;  // grey with alpha
  grey.bitDepth = 16;
  // A pixel is four bytes, grey then alpha, high byte first. The first is grey 0x8000 at full
  // alpha, which shows as 128; the second has alpha 0, so its grey 0x2000 gives way to the
  // background 0xFF00, which shows as 255.
  grey.rows = {0x80, 0x00, 0xFF, 0xFF, 0x20, 0x00, 0x00, 0x00};
  grey.background = std::vector<std::uint16_t>{0xFF00};
  DecodedImage g = Decode(EncodePng(grey), 10, 10);
  ASSERT_TRUE(g.bitmap);
  ExpectNear(PixelAt(*g.bitmap, 0, 0), {128, 128, 128}, 2);
  ExpectNear(PixelAt(*g.bitmap, 1, 0), {255, 255, 255}, 2);
}

TEST_F(DecodeImageTest, ExpandsGreyPackedAndInterlacedPictures) {
  PngPicture bits;
  bits.width = 8;
  bits.height = 2;
  bits.colourType = 0;  // grey
  bits.bitDepth = 1;
  // Eight pixels share a byte, leftmost in the high bit: row 0 is white then black, row 1 black
  // then white. A set bit must be stretched to 255, not left at 1.
  bits.rows = {0xF0, 0x0F};
  DecodedImage packed = Decode(EncodePng(bits), 10, 10);
  ASSERT_TRUE(packed.bitmap);
  EXPECT_EQ(PixelAt(*packed.bitmap, 0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(PixelAt(*packed.bitmap, 0, 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(*packed.bitmap, 7, 1), (Rgb{255, 255, 255}));

  PngPicture interlaced;
  // PNG interlacing repeats in blocks of 8 by 8, so a side of 9 leaves a partial block, and pixel
  // (8, 8) checks that it is filled in too.
  interlaced.width = 9;
  interlaced.height = 9;
  interlaced.interlaced = true;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x)
      for (int v : {x * 20, y * 20, 7}) interlaced.rows.push_back(static_cast<std::uint8_t>(v));
  DecodedImage whole = Decode(EncodePng(interlaced), 20, 20);
  ASSERT_TRUE(whole.bitmap);
  EXPECT_EQ(PixelAt(*whole.bitmap, 3, 5), (Rgb{60, 100, 7}));
  EXPECT_EQ(PixelAt(*whole.bitmap, 8, 8), (Rgb{160, 160, 7}));
}

// The bytes decide the kind; a declared type only names what the bytes do not show.
TEST_F(DecodeImageTest, KindComesFromTheFirstBytes) {
  const std::string jpeg = EncodeJpeg(16, 8, [](int, int) { return std::vector<int>{0, 200, 0}; });
  const std::string png = EncodePng(16, 8, false, [](int, int) {
    return std::vector<int>{0, 200, 0};
  });
  for (std::u16string_view type :
       {u"image/jpg", u"image/JPEG", u"application/octet-stream", u"", u"image/png"}) {
    EXPECT_TRUE(Decode(jpeg, 20, 20, 0, type).bitmap);
    EXPECT_TRUE(Decode(png, 20, 20, 0, type).bitmap);
  }
  // Neither the bytes nor the declared type is enough alone: a known type cannot rescue data that
  // is no picture, and empty input yields no bitmap.
  EXPECT_FALSE(Decode("not a picture at all", 20, 20, 0, u"image/jpeg").bitmap);
  EXPECT_FALSE(Decode("", 20, 20, 0, u"image/png").bitmap);
}

TEST_F(DecodeImageTest, WithoutASurfaceOnlyTheSizeIsComputed) {
  const std::string png = EncodePng(400, 300, false, [](int, int) {
    return std::vector<int>{1, 2, 3};
  });
  MemoryBytes stream(png);
  // A null surface still runs the size calculation, 300 * 300 / 400 = 225, but gives no pixels.
  DecodedImage image = DecodeImage(nullptr, u"image/png", stream, 300, 400, 0);
  EXPECT_FALSE(image.bitmap);
  EXPECT_EQ(image.width, 300);
  EXPECT_EQ(image.height, 225);
}

// Truncated data keeps what was decoded, the rest black; data that ends before any row can be
// made gives nothing. Read piece by piece, as embedded pictures arrive.
TEST_F(DecodeImageTest, TruncatedPicturesShowWhatWasDecoded) {
  // Noise keeps the data large, so that half of it holds whole rows.
  auto colour = [](int x, int y) {
    // Green is constant while red and blue vary, so the checks below can tell decoded rows from
    // missing ones by green alone.
    return std::vector<int>{(x * 7919 + y * 104729) % 97, 230, (x * y * 31) % 89};
  };
  const std::string png = EncodePng(256, 256, false, colour);
  const std::string jpeg = EncodeJpeg(256, 256, colour);
  for (const std::string* full : {&png, &jpeg}) {
    SCOPED_TRACE(full == &png ? "png" : "jpeg");
    // Both kinds are declared as image/png here, so the JPEG also has to be recognised from a
    // stream that delivers 7 bytes at a time.
    DecodedImage half = Decode(full->substr(0, full->size() / 2), 256, 256, 0, u"image/png", 7);
    ASSERT_TRUE(half.bitmap);
    EXPECT_NEAR(PixelAt(*half.bitmap, 0, 0)[1], 230, 16);
    // Rows past the end stay black (PNG) or are filled grey by the JPEG library.
    EXPECT_LT(PixelAt(*half.bitmap, 255, 255)[1], 200);
    // A PNG has an 8-byte signature and a header chunk that ends at byte 33, so the longest cut,
    // 20, still stops inside that chunk.
    for (std::size_t cut : {0, 1, 2, 5, 9, 20})
      EXPECT_FALSE(Decode(full->substr(0, cut), 64, 64, 0, u"image/png", 3).bitmap) << cut;
  }
}

// A PNG chunk of the type and data; its length field says claimed when given.
std::string PngChunk(const std::string& type, const std::string& data,
                     std::optional<std::uint32_t> claimed = std::nullopt) {
  const std::uint32_t length = claimed.value_or(static_cast<std::uint32_t>(data.size()));
  std::string chunk;
  for (int k = 0; k < 4; ++k) chunk += static_cast<char>(length >> (24 - 8 * k));
  chunk += type + data;
  // The checksum covers type and data but not the length, hence the skip of 4 bytes. A chunk with
  // a false claimed length therefore still carries the right checksum for its real data.
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), type.size() + data.size());
  for (int k = 0; k < 4; ++k) chunk += static_cast<char>(crc >> (24 - 8 * k));
  return chunk;
}

std::string ZlibPacked(const std::string& text) {
  // compressBound gives the worst-case size to allocate. compress then overwrites size with the
  // number of bytes written, and the string is cut to that.
  uLongf size = compressBound(text.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(text.data()), text.size());
  packed.resize(size);
  return packed;
}

// Text, profile and unknown chunks are skipped as they stream past, however much they hold,
// inflate to or claim: none is read into memory.
TEST_F(DecodeImageTest, AncillaryChunksAreNeverHeldWhole) {
  if (!testing::LargestAllocation::Watching()) GTEST_SKIP() << "needs the sanitizer's malloc hook";
  const std::string picture = EncodePng(2, 2, false, [](int x, int y) {
    return std::vector<int>{x * 200, y * 200, 50};
  });
  const std::string nineMegabytes(9'000'000, 'x');
  const std::string inflatesTo20Mb = ZlibPacked(std::string(20'000'000, 'x'));
  using namespace std::string_literals;
  // The chunk texts use the s suffix because they contain zero bytes; built from a plain literal,
  // the string would end at the first one.
  struct Case {
    const char* what;
    std::string chunk;
    bool decodes;
  } cases[] = {
      {"text of 9 MB", PngChunk("tEXt", "Comment\0"s + nineMegabytes), true},
      {"international text of 9 MB", PngChunk("iTXt", "Comment\0\0\0\0\0"s + nineMegabytes), true},
      {"packed text of 20 MB", PngChunk("zTXt", "Comment\0\0"s + inflatesTo20Mb), true},
      {"a colour profile of 20 MB", PngChunk("iCCP", "profile\0\0"s + inflatesTo20Mb), true},
      {"a palette suggestion of 9 MB", PngChunk("sPLT", "name\0\x08"s + nineMegabytes), true},
      {"an unknown chunk of 9 MB", PngChunk("prVt", nineMegabytes), true},
      // 128 bytes in all: the claim is never met, so the picture never arrives.
      {"text claiming 1.9 GB",
       PngChunk("tEXt", "Comment\0hello"s, 1'900'000'000) + std::string(128 - 33 - 25, '\0'),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first 33 bytes are the signature (8) and the IHDR chunk (4 + 4 + 13 + 4). The tested
    // chunk goes right behind them, ahead of the image data, where a colour profile or suggested
    // palette has to stand.
    std::string bytes = picture.substr(0, 33) + c.chunk;
    if (c.decodes) bytes += picture.substr(33);
    MemoryBytes stream(bytes, 4096);
    DecodedImage image;
    std::size_t largest = 0;
    {
      // The watch starts after the test's own large strings are built, so it measures just the
      // allocations made while decoding.
      testing::LargestAllocation watch;
      image = DecodeImage(&surface, u"image/png", stream, 100, 100, 0);
      largest = watch.Largest();
    }
    // One mebibyte is far below the 9 MB and 20 MB payloads, so holding one of them whole would
    // break this limit.
    EXPECT_LT(largest, 1u << 20);
    ASSERT_EQ(static_cast<bool>(image.bitmap), c.decodes);
    if (c.decodes) ExpectNear(PixelAt(*image.bitmap, 1, 1), {200, 200, 50}, 8);
  }
}

TEST_F(DecodeImageTest, HostileHeadersFailCleanly) {
  // A PNG that claims 65535 x 65535 (more than 100 megapixels) is refused before its rows.
  std::string header = EncodePng(PngPicture{});
  // Work on a copy of signature and IHDR, so that header stays a valid picture for the zero-limit
  // check at the end. Width sits at bytes 16 to 19 and height at 20 to 23, high byte first.
  std::string ihdr = header.substr(0, 33);
  ihdr[16] = 0, ihdr[17] = 0, ihdr[18] = '\xFF', ihdr[19] = '\xFF';
  ihdr[20] = 0, ihdr[21] = 0, ihdr[22] = '\xFF', ihdr[23] = '\xFF';
  // The checksum over type and data (4 + 13 = 17 bytes) is renewed, so the refusal comes from the
  // claimed size and not from a checksum mismatch.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(ihdr.data() + 12), 17);
  for (int k = 0; k < 4; ++k) ihdr[29 + k] = static_cast<char>(crc >> (24 - 8 * k));
  EXPECT_FALSE(Decode(ihdr + header.substr(33), 100, 100).bitmap);
  // A JPEG of 65500 x 65500 pixels: its frame header is rewritten.
  std::string jpeg = EncodeJpeg(8, 8, [](int, int) { return std::vector<int>{9, 9, 9}; });
  // FF C0 starts the baseline frame header. Two length bytes and one precision byte follow the
  // marker, which puts the height at offset 5 and the width at 7; 0xFFDC is 65500.
  const std::size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  jpeg[sof + 5] = '\xFF', jpeg[sof + 6] = '\xDC', jpeg[sof + 7] = '\xFF', jpeg[sof + 8] = '\xDC';
  EXPECT_FALSE(Decode(jpeg, 100, 100, 0, u"image/jpeg").bitmap);
  // Zero limits leave nothing to show.
  EXPECT_FALSE(Decode(header, 0, 0).bitmap);
}

TEST_F(DecodeImageTest, UnusualJpegsDecodeOrFailCleanly) {
  auto colour = [](int x, int) { return std::vector<int>{x * 4, 90, 255 - x * 4, 0}; };
  DecodedImage progressive =
      Decode(EncodeJpeg(64, 32, colour, 3, true), 64, 64, 900, u"image/jpeg");
  ASSERT_TRUE(progressive.bitmap);
  // The 64 by 32 picture is turned by 900 into a bitmap 32 wide and 64 high, so its top left
  // pixel, colour(0, 0), is found at (0, 63).
  ExpectNear(PixelAt(*progressive.bitmap, 0, 63), {0, 90, 255}, 12);
  DecodedImage grey = Decode(EncodeJpeg(
                                 16, 16, [](int, int) { return std::vector<int>{77}; }, 1),
                             64, 64, 0, u"image/jpeg");
  ASSERT_TRUE(grey.bitmap);
  ExpectNear(PixelAt(*grey.bitmap, 5, 5), {77, 77, 77}, 3);
  DecodedImage pixel = Decode(EncodeJpeg(1, 1, colour), 64, 64, 2700, u"image/jpeg");
  ASSERT_TRUE(pixel.bitmap);
  EXPECT_EQ(pixel.width, 1);
  EXPECT_EQ(pixel.height, 1);
}

// Adobe's programs store the four inks inverted (255 is no ink) and mark the file with their
// segment, also when the inks are kept as YCCK; a file without the segment stores plain inks.
TEST_F(DecodeImageTest, CmykAndYcckJpegsShowTheirColours) {
  // Light left by each ink: 200, 100, 50 of cyan, magenta, yellow, and 128 by black.
  auto inverted = [](int, int) { return std::vector<int>{200, 100, 50, 128}; };
  // The same inks counted the other way round, 255 minus each inverted value: 255 - 200 = 55. The
  // three files must therefore show one and the same colour.
  auto inks = [](int, int) { return std::vector<int>{55, 155, 205, 127}; };
  auto withoutAdobe = [](std::string jpeg) {
    const std::size_t app14 = jpeg.find("\xFF\xEE");
    EXPECT_NE(app14, std::string::npos);
    // The segment's length is stored high byte first and counts its own two bytes but not the
    // marker, so 2 + length bytes are removed. The casts keep bytes above 127 from turning
    // negative.
    const std::size_t length = static_cast<unsigned char>(jpeg[app14 + 2]) << 8 |
                               static_cast<unsigned char>(jpeg[app14 + 3]);
    return jpeg.erase(app14, 2 + length);
  };
  const std::pair<const char*, std::string> cases[] = {
      {"Adobe CMYK", EncodeJpeg(16, 8, inverted, 4)},
      {"Adobe YCCK", EncodeJpeg(16, 8, inverted, 4, false, 90, true)},
      {"CMYK without the Adobe segment", withoutAdobe(EncodeJpeg(16, 8, inks, 4))},
  };
  for (const auto& [name, jpeg] : cases) {
    SCOPED_TRACE(name);
    DecodedImage image = Decode(jpeg, 64, 64, 0, u"image/jpeg");
    ASSERT_TRUE(image.bitmap);
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 8);
    // Each colour is dimmed by the black ink's remaining light: 200 * 128 / 255 is about 100, and
    // likewise 100 gives 50 and 50 gives 25.
    ExpectNear(PixelAt(*image.bitmap, 3, 5), {100, 50, 25}, 6);
  }
}

}  // namespace
}  // namespace tovin
