#pragma once

#include <QImage>

#include "app/ListBoxPainter.h"

class QPainter;

namespace tovin {

// The shared image lists, loaded once for the whole program with magenta as transparent: the
// ten 16 x 16 row icons (ListImage) and the three 13 x 13 expand glyphs (collapsed, expanded,
// no children).
const QImage& ApplicationImages();
const QImage& ExpandGlyphs();

// An image strip drawn with the painter of the paint pass in progress.
class StripImages : public ListImages {
 public:
  StripImages(const QImage& strip, int width) : strip_(strip), width_(width) {}

  void SetPainter(QPainter* painter) { painter_ = painter; }
  int Width() const override { return width_; }
  int Count() const { return width_ > 0 ? strip_.width() / width_ : 0; }
  void Draw(int index, int x, int y) override;

 private:
  const QImage& strip_;
  int width_;
  QPainter* painter_ = nullptr;
};

}  // namespace tovin
