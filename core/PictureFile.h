#pragma once

#include "core/PictureCache.h"
#include "core/TextFile.h"

namespace tovin {

// The book that is one PNG (format 5) or JPEG (format 6) picture: one body with one picture
// paragraph whose item is named "1". The last bitmap decoded is kept with the request it was
// made for and answers every request it still fits.
class PictureFile : public TextFile {
 public:
  explicit PictureFile(const TextFileSetup& setup);

  Paragraph GetParagraph(int body, int para) override;
  int ParagraphCount(int body) override;
  int ParagraphLength(int body, int para) override;
  int ParagraphStart(int body, int para) override;
  int EndPosition(int body) override;
  int ParagraphAt(int body, int position) override;
  bool GetImage(std::u16string_view name, DrawingSurface& surface, int maxWidth, int maxHeight,
                int rotation, ImageResult& out) override;
  void ReleaseImages() override;
  bool IsPicture() override;

 private:
  PictureCache picture_{1};
};

}  // namespace tovin
