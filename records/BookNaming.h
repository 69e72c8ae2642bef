#pragma once

#include <string>
#include <string_view>

namespace tovin {

// How a book at path is named to the person: "Title — Author" from its metadata, its file name
// when it has no title or cannot be read.
std::u16string BookCaptionOf(std::u16string_view path);
// The title the book at path gives itself (its description, package or header); empty when it
// gives none or cannot be read.
std::u16string BookTitleOf(std::u16string_view path);
// "TR: " and the caption: the window title while the book is read.
std::u16string BookWindowTitle(std::u16string_view path);

}  // namespace tovin
