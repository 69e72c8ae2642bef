/*
 * Carries a picture's decoded rows into an output bitmap: Begin picks the path, AddRow sends each
 * row along it, and Finish hands over the bitmap with its scaled size.
 */
#include "layout/ImageTarget.h"

namespace tovin {

bool ImageSizeAllowed(std::int64_t width, std::int64_t height, int bytesPerPixel) {
  return width > 0 && height > 0 && width * height <= kMaxImagePixels &&
         width * height * bytesPerPixel <= kMaxImageBytes;
}

bool ImageTarget::Begin(ImageSize source, std::optional<Colour> background) {
  if (!ImageSizeAllowed(source.width, source.height, background ? 4 : 3)) return false;
  scaled_ = ScaledSize(source, request_.maxWidth, request_.maxHeight);
  const int bits =
      request_.surface ? request_.surface->ScreenBitsPerPixel() : request_.bitsPerPixel;
  // The scaled size is already stored here, so Finish can report it even without a bitmap.
  if (bits == 0 || scaled_.width <= 0 || scaled_.height <= 0) return false;
  const PixelFormat format = Bitmap::FormatForScreen(bits);
  out_ = std::make_unique<OutputBitmap>(scaled_, request_.rotation, format, request_.gamma);
  // Rows with alpha have four bytes per pixel, so a background needs the resampler even at
  // unchanged size.
  if (scaled_ != source || background)
    resampler_ = std::make_unique<Resampler>(source, background, *out_);
  return true;
}

void ImageTarget::AddRow(const std::uint8_t* row) {
  if (resampler_)
    resampler_->AddRow(row);
  else if (out_)
    out_->WriteRow(row);
}

DecodedImage ImageTarget::Finish() {
  // The resampler was built on *out_, so it goes first.
  resampler_.reset();
  DecodedImage image;
  image.width = scaled_.width;
  image.height = scaled_.height;
  if (out_) image.bitmap = out_->Release();
  out_.reset();
  return image;
}

}  // namespace tovin
