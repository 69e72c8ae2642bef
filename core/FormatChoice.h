#pragma once

#include <cstdint>
#include <string>

namespace tovin {

class BufferedFile;

// Format numbers: -1 "Auto", 0-3 plain text by paragraph mode, 4 FictionBook, 5 PNG, 6 JPEG,
// 7 EPUB, 8 HTML, 9 MOBI.
inline constexpr int kFormatAuto = -1;
inline constexpr int kFormatLinePerParagraph = 0;
inline constexpr int kFormatIndentedFirstLine = 1;
inline constexpr int kFormatMacLinePerParagraph = 2;
inline constexpr int kFormatMacIndentedFirstLine = 3;
inline constexpr int kFormatFictionBook = 4;
inline constexpr int kFormatPng = 5;
inline constexpr int kFormatJpeg = 6;
inline constexpr int kFormatEpub = 7;
inline constexpr int kFormatHtml = 8;
inline constexpr int kFormatMobi = 9;
// The highest format number: every number from kFormatAuto to it has a name.
inline constexpr int kFormatLast = kFormatMobi;
// Formats a book's record keeps: -1..4; pictures, EPUB, HTML and MOBI books are detected again at
// every open.
inline constexpr int kFormatsKept = 5;

// The name the "File Format" dialog shows; "Invalid format ID" for an unknown number.
std::u16string FormatName(int format);

// Whether the bytes start an HTML document, in UTF-8 or in UTF-16 after its byte-order mark:
// after a byte-order mark, white space, an XML
// declaration and comments, a doctype of html or an html element, in any case.
bool IsHtmlStart(const std::uint8_t* bytes, int n);

// Chooses the format of a book from its first 2048 bytes (the file is read from offset 0 and
// left wherever the read ended).
int ChooseFormat(BufferedFile& file);

}  // namespace tovin
