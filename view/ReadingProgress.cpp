/*
 * Turns the end of the page into a character count within its body, and words it for the progress
 * bar.
 */
#include "view/ReadingProgress.h"

#include <algorithm>

#include "core/Document.h"
#include "core/TextFile.h"
#include "layout/Gauge.h"
#include "layout/TextFormatter.h"
#include "platform/Format.h"

namespace tovin {

int ReadingProgress::Percent() const {
  // With 2 of 3 characters read this gives 67.
  return length <= 0 ? 100 : std::clamp(MulDiv(read, 100, length), 0, 100);
}

std::u16string ReadingProgress::Text() const {
  return FormatText(u"%d/%d, %d%%", {(read + 1) / kGaugeUnit, length / kGaugeUnit, Percent()});
}

ReadingProgress ProgressOf(Document& document, const TextFormatter& formatter) {
  const FilePos end = formatter.PageEnd();
  TextFile& text = document.TextFileFor(end.body);
  const int length = text.EndPosition(end.body);
  // The clamp keeps read within the body, so it cannot exceed length.
  return {std::clamp(text.ParagraphStart(end.body, end.para) + end.offset, 0, length), length};
}

}  // namespace tovin
