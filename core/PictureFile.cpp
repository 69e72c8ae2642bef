#include "core/PictureFile.h"

namespace tovin {

namespace {

// The one picture of the book is named "1".
constexpr char16_t kPictureName[] = u"1";

}  // namespace

PictureFile::PictureFile(const TextFileSetup& setup) : TextFile(setup) {}

Paragraph PictureFile::GetParagraph(int, int para) {
  return para == 0 ? Paragraph::Picture(kPictureName) : Paragraph();
}

int PictureFile::ParagraphCount(int) { return 1; }

int PictureFile::ParagraphLength(int, int para) { return para == 0 ? kPictureParagraphLength : 0; }

// Like every TextFile, the paragraph count (1) gives the end, so positions and paragraphs agree.
int PictureFile::ParagraphStart(int, int para) { return para >= 1 ? kPictureParagraphLength : 0; }

int PictureFile::EndPosition(int) { return kPictureParagraphLength; }

int PictureFile::ParagraphAt(int, int position) {
  return position == kPictureParagraphLength ? 1 : 0;
}

bool PictureFile::IsPicture() { return true; }

}  // namespace tovin
