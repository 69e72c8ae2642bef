#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/ImageDecoder.h"
#include "layout/JpegDecoding.h"
#include "layout/PngDecoding.h"
#include "platform/DrawingSurface.h"

namespace {

// The fuzzer's bytes after the three option bytes, handed out in small pieces as embedded
// pictures arrive.
class FuzzBytes final : public tovin::ImageBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int Read(std::uint8_t* out, int n) override {
    const std::size_t take =
        std::min({size_ - used_, static_cast<std::size_t>(n), std::size_t{777}});
    std::memcpy(out, data_ + used_, take);
    used_ += take;
    return static_cast<int>(take);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

// A surface that only answers the screen depth and the background.
class DepthSurface final : public tovin::DrawingSurface {
 public:
  explicit DepthSurface(int bits) : bits_(bits) {}
  std::unique_ptr<tovin::SurfaceFont> CreateFont(const tovin::FontRequest&) override {
    return nullptr;
  }
  const tovin::SurfaceFont* SelectFont(const tovin::SurfaceFont*) override { return nullptr; }
  tovin::TextMetrics GetTextMetrics() override { return {}; }
  tovin::TextExtent MeasureText(std::u16string_view, int, std::span<int>) override { return {}; }
  void SetTextColour(tovin::Colour) override {}
  void SetBackColour(tovin::Colour) override {}
  tovin::Colour BackColour() const override { return 0x336699; }
  void SetOpaqueBackground(bool) override {}
  void SetPenColour(tovin::Colour) override {}
  tovin::Colour PenColour() const override { return 0; }
  void TextOut(int, int, unsigned, const tovin::Rect*, std::u16string_view,
               std::span<const int>) override {}
  void FillRect(const tovin::Rect&, tovin::Colour) override {}
  void Polyline(std::span<const tovin::Point>) override {}
  void CopyBitmap(const tovin::Bitmap&, int, int, int, int, int, int) override {}
  int PixelsPerInch() override { return 96; }
  int ScreenBitsPerPixel() override { return bits_; }

 private:
  int bits_;
};

// Every row of the bitmap is read, so that a write outside it or a short bitmap shows.
void Check(const tovin::DecodedImage& image) {
  if (!image.bitmap) return;
  unsigned sum = 0;
  for (std::uint8_t byte : image.bitmap->Pixels()) sum += byte;
  if (image.bitmap->Width() * image.bitmap->Height() != image.width * image.height)
    __builtin_trap();
  (void)sum;
}

}  // namespace

// Options: byte 0 the rotation (bits 0-1) and the screen depth (bit 2); bytes 1 and 2 the width
// and height limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  DepthSurface surface((data[0] & 4) ? 16 : 24);
  tovin::ImageRequest request;
  request.surface = &surface;
  request.rotation = (data[0] & 3) * 900;
  request.maxWidth = 1 + data[1];
  request.maxHeight = 1 + data[2];
  for (std::size_t v = 0; v < request.gamma.size(); ++v)
    request.gamma[v] = static_cast<std::uint8_t>(v);
  FuzzBytes png(data + 3, size - 3);
  Check(tovin::DecodePng(png, request));
  FuzzBytes jpeg(data + 3, size - 3);
  Check(tovin::DecodeJpeg(jpeg, request));
  return 0;
}
