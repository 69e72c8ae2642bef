#pragma once

#include "core/ImageDecoder.h"
#include "layout/ImageTarget.h"

namespace tovin {

// Decodes a PNG picture to 8-bit red, green, blue (palettes, grey, 16-bit samples and packed
// samples expanded), with its transparency laid onto the file's background colour or, without
// one, the surface's. Interlaced pictures are read whole first. Damaged or truncated data ends
// the decode silently with the rows decoded so far.
DecodedImage DecodePng(ImageBytes& bytes, const ImageRequest& request);

}  // namespace tovin
