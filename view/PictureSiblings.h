#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tovin {

class Book;

// Back and Forward of a picture book step through the pictures (jpg, png, jpeg, in any case) of
// the picture's folder in the file system's listing order.
// next: the picture listed after the file, the first one after the last (or when the file is not
// listed); previous: the picture listed before it, none for the first, the last one when the file
// is not listed. The answer is the folder followed by the picture's name.
std::optional<std::u16string> SiblingPicture(std::u16string_view path, bool next);

// The first sibling in the direction that opens as a book, with its path; nothing when none does
// before the walk comes back round.
std::unique_ptr<Book> OpenPictureSibling(std::u16string_view start, bool next,
                                         std::u16string& path);

}  // namespace tovin
