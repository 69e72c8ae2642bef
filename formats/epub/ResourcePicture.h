#pragma once

#include <string>
#include <string_view>

#include "core/ImageDecoder.h"

namespace tovin {

class DrawingSurface;
class ResourceReader;

// The largest picture file read.
inline constexpr std::uint32_t kMaxResourcePicture = 64u << 20;

// Decodes the picture file at path of the book, of the media type given or, without one, the
// type its name says (PNG, else JPEG); an empty picture when it cannot be read.
DecodedImage DecodeResourcePicture(const ImageDecoder& decoder, ResourceReader& files,
                                   const std::string& path, const std::string* mediaType,
                                   DrawingSurface& surface, int width, int height, int turn);

}  // namespace tovin
