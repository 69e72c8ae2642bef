#pragma once

#include <string_view>

#include "core/ImageDecoder.h"

namespace tovin {

// Decodes a PNG or JPEG picture for the surface: scaled down to fit the limits (never up), turned
// by the rotation, corrected by the "Gamma" setting and reduced to the screen's colour depth. The
// picture's first bytes decide its kind (the PNG signature, the JPEG start-of-image marker and a
// segment); only when they are neither does the content type, "image/png" or "image/jpeg" exactly,
// name it. Without a surface only the scaled size is computed. A picture whose data breaks off or
// is damaged after its header is shown as far as it was decoded (the rest black); one that cannot
// be started gives no bitmap.
DecodedImage DecodeImage(DrawingSurface* surface, std::u16string_view contentType,
                         ImageBytes& bytes, int maxWidth, int maxHeight, int rotation);

// Decodes a PNG or JPEG picture, told by its first bytes, for a file rather than the screen: 24-bit
// pixels, samples as they are, transparent parts on white, scaled down to fit the limits.
DecodedImage DecodePicture(ImageBytes& bytes, int maxWidth, int maxHeight);

// The decoder readers are handed when a book is opened.
const ImageDecoder& ScreenImageDecoder();

}  // namespace tovin
