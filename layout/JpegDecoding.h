#pragma once

#include "core/ImageDecoder.h"
#include "layout/ImageTarget.h"

namespace tovin {

// Decodes a JPEG picture at 1/1, 1/2, 1/4 or 1/8 of its size (the smallest of these not narrower
// than the width limit) and scales the rest of the way; pictures of four inks (CMYK, YCCK) are
// turned to colours, inverted inks when the Adobe segment says so. Damaged data ends the decode
// silently with the rows decoded so far; a stream that ends early ends as if the picture ended
// there.
DecodedImage DecodeJpeg(ImageBytes& bytes, const ImageRequest& request);

// The scale denominator for a picture imageWidth pixels wide and a width limit: 1, 2, 4 or 8.
unsigned JpegScale(unsigned imageWidth, int maxWidth);

}  // namespace tovin
