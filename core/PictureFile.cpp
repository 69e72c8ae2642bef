/*
 * Presents one picture as a book of a single paragraph, so character positions 0 to 31 lie in
 * paragraph 0 and position 32 is the end. Paragraph questions are answered from constants; the
 * file is read when GetImage finds no fitting bitmap in the cache. The cache keeps ownership of
 * the bitmap that GetImage hands out.
 */
#include "core/PictureFile.h"

#include "core/BufferedFile.h"
#include "core/FormatChoice.h"

namespace tovin {

namespace {

// The one picture of the book is named "1".
constexpr char16_t kPictureName[] = u"1";

// The whole file, from its first byte.
class FileBytes final : public ImageBytes {
 public:
  // A decode needs the file from byte 0, wherever earlier reads left its position.
  explicit FileBytes(BufferedFile& file) : file_(file) { file_.Seek(0); }
  int Read(std::uint8_t* out, int n) override { return file_.Read(out, n); }

 private:
  BufferedFile& file_;
};

}  // namespace

PictureFile::PictureFile(const TextFileSetup& setup) : TextFile(setup) {}

Paragraph PictureFile::GetParagraph(int, int para) {
  return para == 0 ? Paragraph::Picture(kPictureName) : Paragraph();
}

int PictureFile::ParagraphCount(int) { return 1; }

int PictureFile::ParagraphLength(int, int para) { return para == 0 ? kPictureParagraphLength : 0; }

// Like every TextFile, the paragraph count (1) gives the end, so positions and paragraphs agree.
int PictureFile::ParagraphStart(int, int para) { return para >= 1 ? kPictureParagraphLength : 0; }

int PictureFile::EndPosition(int) { return kPictureParagraphLength; }

// Position 32 gives 1, the paragraph count; -1 and 33 give 0, as 0 to 31 do.
int PictureFile::ParagraphAt(int, int position) {
  return position == kPictureParagraphLength ? 1 : 0;
}

bool PictureFile::GetImage(std::u16string_view name, DrawingSurface& surface, int maxWidth,
                           int maxHeight, int rotation, ImageResult& out) {
  const ImageDecoder* decoder = Images();
  if (name != kPictureName || !decoder) return false;
  const DecodedImage* picture =
      picture_.Get(name, maxWidth, maxHeight, rotation, [&](int width, int height, int turn) {
        FileBytes bytes(File());
        const std::u16string_view type = Format() == kFormatPng ? u"image/png" : u"image/jpeg";
        return decoder->Decode(type, bytes, &surface, width, height, turn);
      });
  if (!picture) return false;
  // The pointer is borrowed from the cache entry, and out stays untouched when the call fails.
  out = {picture->bitmap.get(), picture->width, picture->height};
  return true;
}

void PictureFile::ReleaseImages() { picture_.Clear(); }

bool PictureFile::IsPicture() { return true; }

}  // namespace tovin
