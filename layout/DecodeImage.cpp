/*
 * Turns a PNG or JPEG stream into a DecodedImage, left empty when the kind stays unknown. The
 * screen path, called directly or through the shared ImageDecoder, and the file path each fill an
 * ImageRequest and meet in Decode. That wraps the stream in SniffedBytes, settles the kind and
 * passes the wrapper, not the bare stream, to the decoder, which would otherwise miss the bytes
 * already read.
 */
#include "layout/DecodeImage.h"

#include <algorithm>
#include <cstring>

#include "core/JpegSignature.h"
#include "layout/JpegDecoding.h"
#include "layout/PngDecoding.h"
#include "settings/Parameters.h"

namespace tovin {

namespace {

enum class PictureKind { Unknown, Png, Jpeg };

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kSniffBytes = sizeof kPngSignature;
// The "Gamma" setting that leaves samples as they are.
constexpr std::int64_t kIdentityGamma = 2'200'000;

// The bytes read to tell the kind, given again before the rest of the stream.
class SniffedBytes final : public ImageBytes {
 public:
  explicit SniffedBytes(ImageBytes& bytes) : bytes_(bytes) {
    // A read may hand over fewer bytes than asked for, so this goes on until eight are held or the
    // stream ends or fails; size_ then tells how many are real.
    while (size_ < kSniffBytes) {
      const int n = bytes_.Read(head_ + size_, kSniffBytes - size_);
      if (n <= 0) break;
      size_ += n;
    }
  }

  PictureKind Kind() const {
    if (size_ == kSniffBytes && std::memcmp(head_, kPngSignature, kSniffBytes) == 0)
      return PictureKind::Png;
    if (IsJpegStart(head_, static_cast<std::size_t>(size_))) return PictureKind::Jpeg;
    return PictureKind::Unknown;
  }

  int Read(std::uint8_t* out, int n) override {
    // With eight bytes sniffed, a first request for 5 is met from head_ alone; a second for 10
    // gets the last 3 and up to 7 from the stream.
    const int fromHead = std::clamp(size_ - used_, 0, std::max(n, 0));
    std::memcpy(out, head_ + used_, static_cast<std::size_t>(fromHead));
    used_ += fromHead;
    if (fromHead == n) return n;
    const int rest = bytes_.Read(out + fromHead, n - fromHead);
    // A failed read counts as 0 here, so the head bytes already copied are still reported.
    return fromHead + std::max(rest, 0);
  }

 private:
  ImageBytes& bytes_;
  std::uint8_t head_[kSniffBytes] = {};
  int size_ = 0;
  int used_ = 0;
};

// Real books declare "image/jpg", "image/JPEG" or "application/octet-stream" as often as the
// right type, so the bytes are believed first.
PictureKind KindOf(const SniffedBytes& bytes, std::u16string_view contentType) {
  const PictureKind sniffed = bytes.Kind();
  if (sniffed != PictureKind::Unknown) return sniffed;
  if (contentType == u"image/png") return PictureKind::Png;
  if (contentType == u"image/jpeg") return PictureKind::Jpeg;
  return PictureKind::Unknown;
}

DecodedImage Decode(const ImageRequest& request, std::u16string_view contentType,
                    ImageBytes& bytes) {
  SniffedBytes sniffed(bytes);
  switch (KindOf(sniffed, contentType)) {
    case PictureKind::Png:
      return DecodePng(sniffed, request);
    case PictureKind::Jpeg:
      return DecodeJpeg(sniffed, request);
    case PictureKind::Unknown:
      break;
  }
  return {};
}

class Decoder final : public ImageDecoder {
 public:
  DecodedImage Decode(std::u16string_view contentType, ImageBytes& bytes, DrawingSurface* surface,
                      int maxWidth, int maxHeight, int rotation) const override {
    return DecodeImage(surface, contentType, bytes, maxWidth, maxHeight, rotation);
  }
};

}  // namespace

DecodedImage DecodeImage(DrawingSurface* surface, std::u16string_view contentType,
                         ImageBytes& bytes, int maxWidth, int maxHeight, int rotation) {
  return Decode(
      {surface, maxWidth, maxHeight, rotation, MakeGammaTable(GetParameter(parameter::kGamma))},
      contentType, bytes);
}

DecodedImage DecodePicture(ImageBytes& bytes, int maxWidth, int maxHeight) {
  ImageRequest request{nullptr, maxWidth, maxHeight, 0, MakeGammaTable(kIdentityGamma)};
  request.bitsPerPixel = 24;
  request.backColour = MakeColour(255, 255, 255);
  // With an empty content type there is nothing to fall back on, so unrecognised bytes give an
  // empty result.
  return Decode(request, u"", bytes);
}

const ImageDecoder& ScreenImageDecoder() {
  // Built on the first call and shared from then on; it holds no state of its own.
  static const Decoder decoder;
  return decoder;
}

}  // namespace tovin
