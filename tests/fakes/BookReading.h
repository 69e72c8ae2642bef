#pragma once

#include <string>
#include <vector>

#include "core/Paragraph.h"
#include "core/TextFile.h"
#include "fakes/HeadNotingDecoder.h"

namespace tovin::testing {

// The texts of the body's paragraphs that are neither empty nor pictures.
inline std::vector<std::u16string> ShownTexts(TextFile& book, int body) {
  std::vector<std::u16string> texts;
  for (int p = 0; p < book.ParagraphCount(body); ++p)
    if (Paragraph paragraph = book.GetParagraph(body, p);
        !paragraph.Text().empty() && !(paragraph.flags & kParaPicture))
      texts.emplace_back(paragraph.Text());
  return texts;
}

// The head of the picture file the paragraph's first item names, as the book's decoder was given
// it; empty when the book has no such picture.
inline std::string PictureHead(TextFile& book, const Paragraph& paragraph,
                               const HeadNotingDecoder& decoder, DrawingSurface& surface) {
  decoder.head.clear();
  ImageResult image;
  if (paragraph.Items().empty() ||
      !book.GetImage(paragraph.Items()[0].target, surface, 50, 50, 0, image))
    return {};
  return decoder.head;
}

}  // namespace tovin::testing
