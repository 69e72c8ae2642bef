#include <gtest/gtest.h>

#include "core/FormatChoice.h"
#include "core/PictureFile.h"
#include "fakes/MemorySource.h"
#include "fakes/RecordingSurface.h"

namespace tovin {
namespace {

// Decodes nothing: answers the limits as the size and notes what it was given.
struct NotingDecoder final : ImageDecoder {
  DecodedImage Decode(std::u16string_view contentType, ImageBytes& bytes, DrawingSurface*,
                      int maxWidth, int maxHeight, int) const override {
    ++decodes;
    type = contentType;
    std::uint8_t first[4] = {};
    head = std::string(reinterpret_cast<char*>(first), bytes.Read(first, 4));
    return {std::make_unique<Bitmap>(maxWidth, maxHeight, PixelFormat::Bgr888), maxWidth,
            maxHeight};
  }
  mutable int decodes = 0;
  mutable std::u16string type;
  mutable std::string head;
};

class PictureFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<PictureFile> Make(int format, const ImageDecoder* images) {
    return std::make_unique<PictureFile>(
        TextFileSetup{&file, format, -1, nullptr, nullptr, images});
  }
  BufferedFile file{std::make_unique<testing::MemorySource>("PICTURE BYTES", 4)};
  testing::RecordingSurface surface;
  NotingDecoder decoder;
};

TEST_F(PictureFileTest, DecodesTheWholeFileOnceForEachGeometry) {
  auto picture = Make(kFormatJpeg, &decoder);
  file.Seek(9);  // wherever the file was left, the picture is read from its start
  ImageResult image;
  ASSERT_TRUE(picture->GetImage(u"1", surface, 300, 400, 900, image));
  EXPECT_EQ(decoder.type, u"image/jpeg");
  EXPECT_EQ(decoder.head, "PICT");
  EXPECT_EQ(image.width, 300);
  ASSERT_NE(image.bitmap, nullptr);
  // A repaint asks again with the same request: the kept bitmap answers.
  ImageResult again;
  ASSERT_TRUE(picture->GetImage(u"1", surface, 300, 400, 900, again));
  EXPECT_EQ(again.bitmap, image.bitmap);
  EXPECT_EQ(decoder.decodes, 1);
  picture->GetImage(u"1", surface, 300, 400, 0, image);  // turned
  EXPECT_EQ(decoder.decodes, 2);
  picture->ReleaseImages();  // the gamma changed
  picture->GetImage(u"1", surface, 300, 400, 0, image);
  EXPECT_EQ(decoder.decodes, 3);
  EXPECT_FALSE(picture->GetImage(u"2", surface, 300, 400, 0, image));
}

TEST_F(PictureFileTest, FormatNamesTheContentType) {
  auto picture = Make(kFormatPng, &decoder);
  ImageResult image;
  ASSERT_TRUE(picture->GetImage(u"1", surface, 10, 10, 0, image));
  EXPECT_EQ(decoder.type, u"image/png");
  // A book opened without a decoder shows no picture.
  EXPECT_FALSE(Make(kFormatPng, nullptr)->GetImage(u"1", surface, 10, 10, 0, image));
}

}  // namespace
}  // namespace tovin
