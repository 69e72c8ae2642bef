/*
 * Loads the embedded picture strips once, on first use, clears their magenta background and draws
 * single cells from them.
 */
#include "app/qt/ApplicationImages.h"

#include <QImage>
#include <QPainter>
#include <string_view>

#include "resources/Resources.h"

namespace tovin {

namespace {

// Images, unlike pixmaps, may outlive the application object.
QImage LoadStrip(std::string_view name) {
  const std::span<const unsigned char> bytes = FindResource(name);
  QImage image;
  image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
  // Gives each pixel as one QRgb, which the cast below relies on.
  image = image.convertToFormat(QImage::Format_ARGB32);
  // qRgb sets full alpha, so each pixel is compared with its own alpha forced to 255; a match
  // becomes 0, fully transparent.
  const QRgb transparent = qRgb(255, 0, 255);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == transparent) line[x] = 0;
  }
  return image;
}

}  // namespace

const QImage& ApplicationImages() {
  static const QImage images = LoadStrip("list_images.png");
  return images;
}

const QImage& ExpandGlyphs() {
  static const QImage glyphs = LoadStrip("expand_glyphs.png");
  return glyphs;
}

void StripImages::Draw(int index, int x, int y) {
  // Cells lie side by side: with a width of 13, index 2 starts at x = 26.
  if (!painter_ || index < 0 || index >= Count()) return;
  painter_->drawImage(x, y, strip_, index * width_, 0, width_, strip_.height());
}

}  // namespace tovin
