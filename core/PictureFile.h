#pragma once

#include "core/TextFile.h"

namespace tovin {

// The book that is one PNG (format 5) or JPEG (format 6) picture: one body with one picture
// paragraph whose item is named "1". Pictures are not decoded yet, so GetImage answers false
// and the paragraph shows as empty space.
class PictureFile : public TextFile {
 public:
  explicit PictureFile(const TextFileSetup& setup);

  Paragraph GetParagraph(int body, int para) override;
  int ParagraphCount(int body) override;
  int ParagraphLength(int body, int para) override;
  int ParagraphStart(int body, int para) override;
  int EndPosition(int body) override;
  int ParagraphAt(int body, int position) override;
  bool IsPicture() override;
};

}  // namespace tovin
