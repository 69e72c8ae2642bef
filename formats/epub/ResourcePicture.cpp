/*
 * Reads a picture file of the book into memory and hands its bytes, with a media type, to the
 * image decoder.
 */
#include "formats/epub/ResourcePicture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/epub/ResourceReader.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

// A declared type wins over the name. Without one, "Cover.PNG" is lowered first and gives
// image/png, while "cover.gif" gives image/jpeg like any other name.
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
  // The stream takes the bytes over, so bytes must not be used after this line.
  HeldImageBytes stream(std::move(bytes));
  return decoder.Decode(PictureType(path, mediaType), stream, &surface, width, height, turn);
}

}  // namespace tovin
