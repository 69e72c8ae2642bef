#include "formats/epub/ResourcePicture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/epub/ResourceReader.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

class ResourceBytes final : public ImageBytes {
 public:
  explicit ResourceBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int Read(std::uint8_t* out, int n) override {
    std::size_t count = std::min(bytes_.size() - used_, static_cast<std::size_t>(std::max(n, 0)));
    if (count > 0) std::memcpy(out, bytes_.data() + used_, count);
    used_ += count;
    return static_cast<int>(count);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = 0;
};

std::u16string PictureType(std::string_view path, const std::string* mediaType) {
  if (mediaType) return FromUtf8(*mediaType);
  std::string lower(path);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.ends_with(".png")) return u"image/png";
  return u"image/jpeg";
}

}  // namespace

DecodedImage DecodeResourcePicture(const ImageDecoder& decoder, ResourceReader& files,
                                   const std::string& path, const std::string* mediaType,
                                   DrawingSurface& surface, int width, int height, int turn) {
  std::vector<std::uint8_t> bytes;
  if (!files.Read(path, kMaxResourcePicture, bytes)) return DecodedImage{};
  ResourceBytes stream(std::move(bytes));
  return decoder.Decode(PictureType(path, mediaType), stream, &surface, width, height, turn);
}

}  // namespace tovin
