/*
 * Paints at once on the whole image, ignoring the given rectangle.
 */
#include "view/qt/ImageViewHost.h"

namespace tovin {

void ImageViewHost::PaintNow(const Rect&, const std::function<void(DrawingSurface&)>& paint) {
  QtDrawingSurface surface(image_);
  paint(surface);
}

}  // namespace tovin
