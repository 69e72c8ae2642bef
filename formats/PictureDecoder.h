#pragma once

#include <string_view>

#include "formats/PictureCache.h"

namespace tovin {

class DrawingSurface;
class PictureStream;

// Turns the bytes of an embedded picture ("image/jpeg", "image/png") into a bitmap for the
// surface within the limits and rotation. The image decoder installs it at start-up; until then
// embedded pictures are not drawn.
using PictureDecoder = CachedPicture (*)(PictureStream& bytes, std::u16string_view contentType,
                                         DrawingSurface& surface, int maxWidth, int maxHeight,
                                         int rotation);

void SetPictureDecoder(PictureDecoder decoder);
PictureDecoder InstalledPictureDecoder();

}  // namespace tovin
