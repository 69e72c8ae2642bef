#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/MemoryTextFile.h"
#include "fakes/RecordingSurface.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"

namespace tovin::testing {

// "para,offset,body", for failure messages.
inline std::string Describe(const FilePos& pos) {
  return std::to_string(pos.para) + "," + std::to_string(pos.offset) + "," +
         std::to_string(pos.body);
}

// A formatter over an in-memory book, measuring with the recording surface: at the base size of
// 12 every character is 7 pixels wide (8 bold), lines are 13 high with the baseline at 10, and
// the surface has 96 pixels per inch.
class FormatterTest : public ::testing::Test {
 protected:
  static constexpr int kBody = MemoryDocument::kBody;

  FilePos At(int para, int offset = 0) const { return {para, offset, kBody}; }

  // The texts of the page's lines, in column order, without the end marker.
  std::vector<std::string> PageTexts() const {
    std::vector<std::string> texts;
    const auto& lines = formatter.Lines();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) texts.push_back(ToUtf8(lines[i].text));
    return texts;
  }

  const LineRecord& Line(std::size_t i) const { return formatter.Lines().at(i); }

  MemoryDocument book;
  MemoryTextFile& text = book.Text();
  RecordingSurface surface;
  FontCache cache;
  DrawContext dc{surface, cache};
  TextFormatter formatter{book.Doc(), false, false};
};

}  // namespace tovin::testing
