/*
 * The format chosen for a file must follow from its content alone. Each case puts its bytes in a
 * memory file and compares the answer of ChooseFormat: picture signatures, XML and HTML openings,
 * then the shape of the lines for plain text. Text without LF goes to the MAC formats, which is
 * also where content with no recognised opening and no line feed ends up. The second test ties the
 * format numbers to their display names.
 */
#include <gtest/gtest.h>

#include "core/FormatChoice.h"
#include "fakes/MemorySource.h"

namespace tovin {
namespace {

// The first lines, as many as are asked for, start with a space. Every line ends in LF, so a
// reader sees one more, empty line at the end. Lines(12, 4) gives 12 lines of 20 characters, 252
// bytes in all. The length must be at least 1.
std::string Lines(int count, int indented, int length = 20) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += (i < indented ? " " : "x") + std::string(static_cast<std::size_t>(length - 1), 'a');
    text += '\n';
  }
  return text;
}

TEST(FormatChoiceTest, ChoosesByContent) {
  // The line cases sit on both sides of each limit. Four indented lines suffice among 11 lines,
  // counting the empty last one, but not among 10, and three do not suffice among 13. An
  // 81-character line after six others settles on a line per paragraph, while after five it does
  // not.
  struct Case {
    const char* name;
    std::string bytes;
    int format;
  };
  // Bytes that contain zeros need an explicit length, since a plain literal would end at the first
  // zero. Some literals are split because a hex escape swallows following hex digits: \x10 before
  // Exif would take in the E.
  const Case cases[] = {
      {"xml", "<?xml version=\"1.0\"?><FictionBook/>", kFormatFictionBook},
      {"xml after a byte-order mark", "\xEF\xBB\xBF<?xml version", kFormatFictionBook},
      {"eight bytes are never xml", "<?xml ve", kFormatMacLinePerParagraph},
      {"png", std::string("\x89PNG\r\n\x1A\n", 8), kFormatPng},
      {"jpeg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), kFormatJpeg},
      {"jpeg with exif",
       std::string("\xFF\xD8\xFF\xE1\x00\x10"
                   "Exif\x00\x00",
                   12),
       kFormatJpeg},
      {"jpeg cut after nine bytes", std::string("\xFF\xD8\xFF\xE0\x00\x10JFI", 9), kFormatJpeg},
      {"jpeg with an adobe segment first",
       std::string("\xFF\xD8\xFF\xEE\x00\x0E"
                   "Adobe",
                   11),
       kFormatJpeg},
      {"jpeg with bare quantisation tables", std::string("\xFF\xD8\xFF\xDB\x00\x43\x00", 7),
       kFormatJpeg},
      {"jpeg with a comment after fill bytes", std::string("\xFF\xD8\xFF\xFF\xFF\xFE\x00\x05", 8),
       kFormatJpeg},
      {"start of image and end of image", std::string("\xFF\xD8\xFF\xD9", 4),
       kFormatMacLinePerParagraph},
      {"start of image and no marker", std::string("\xFF\xD8\xFF\x00\x10", 5),
       kFormatMacLinePerParagraph},
      {"start of image alone", std::string("\xFF\xD8\xFF", 3), kFormatMacLinePerParagraph},
      {"empty", "", kFormatMacLinePerParagraph},
      {"no LF means CR lines", "one\rtwo\r", kFormatMacLinePerParagraph},
      {"12 lines, 4 indented", Lines(12, 4), kFormatIndentedFirstLine},
      {"12 lines, 3 indented", Lines(12, 3), kFormatLinePerParagraph},
      {"10 lines and the empty last one, 4 indented", Lines(10, 4), kFormatIndentedFirstLine},
      {"9 lines and the empty last one, 4 indented", Lines(9, 4), kFormatLinePerParagraph},
      {"a long line after six lines", Lines(6, 0) + std::string(81, 'b') + "\n" + Lines(10, 6),
       kFormatLinePerParagraph},
      {"a long line after five lines", Lines(5, 0) + std::string(81, 'b') + "\n" + Lines(10, 6),
       kFormatIndentedFirstLine},
      {"indented CR text",
       [] {
         std::string text = Lines(12, 5);
         // Same lines and indents as before, but without any LF, so the MAC counterpart is
         // expected.
         for (char& c : text)
           if (c == '\n') c = '\r';
         return text;
       }(),
       kFormatMacIndentedFirstLine},
      {"only 50 lines are looked at", Lines(60, 0) + Lines(10, 10), kFormatLinePerParagraph},
      {"html doctype", "<!DOCTYPE html>\n<p>x", kFormatHtml},
      {"html element in any case", "<HTML lang=en><p>x", kFormatHtml},
      {"xhtml after a declaration, a byte-order mark and comments",
       "\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- saved -->\n<!doctype HTML PUBLIC>", kFormatHtml},
      {"a doctype of another kind", "<!DOCTYPE FictionBook><FictionBook/>",
       kFormatMacLinePerParagraph},
      {"a longer name than html", "<htmlx>", kFormatMacLinePerParagraph},
      {"html after text", "Text <html>", kFormatMacLinePerParagraph},
      {"an unended comment", "<!-- <html>", kFormatMacLinePerParagraph},
      {"html in UTF-16, little-endian", std::string("\xFF\xFE<\0h\0t\0m\0l\0>\0", 14), kFormatHtml},
      {"html in UTF-16, big-endian", std::string("\xFE\xFF\0<\0H\0T\0M\0L\0>", 14), kFormatHtml},
      {"UTF-16 text",
       std::string(("\xFF\xFE"
                    "a\0<\0h\0t\0m\0l\0>\0"),
                   16),
       kFormatMacLinePerParagraph},
      {"xml with html later on", "<?xml version=\"1.0\"?><FictionBook><html/>", kFormatFictionBook},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = testing::MemoryFile(c.bytes, 8192);
    EXPECT_EQ(ChooseFormat(*file), c.format);
  }
}

TEST(FormatChoiceTest, Names) {
  // Numbers are written out here, so renumbering a format makes this test fail.
  EXPECT_EQ(FormatName(-1), u"Auto");
  EXPECT_EQ(FormatName(1), u"Indented first line");
  EXPECT_EQ(FormatName(3), u"MAC Indented first line");
  EXPECT_EQ(FormatName(6), u"JPEG");
  EXPECT_EQ(FormatName(7), u"EPUB");
  EXPECT_EQ(FormatName(8), u"HTML");
  EXPECT_EQ(FormatName(9), u"MOBI");
  EXPECT_EQ(FormatName(10), u"Invalid format ID");
  EXPECT_EQ(FormatName(-2), u"Invalid format ID");
  // kFormatLast is the last named number, which lists of every format walk up to.
  for (int format = kFormatAuto; format <= kFormatLast; ++format)
    EXPECT_NE(FormatName(format), u"Invalid format ID") << format;
  // A new format must therefore move kFormatLast along with its name.
  EXPECT_EQ(FormatName(kFormatLast + 1), u"Invalid format ID");
}

}  // namespace
}  // namespace tovin
