#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovin {

// Back and Forward of a picture book step through the pictures (jpg, png, jpeg, in any case) of
// the picture's folder in the file system's listing order.
// next: the picture listed after the file, the first one after the last (or when the file is not
// listed); previous: the picture listed before it, none for the first, the last one when the file
// is not listed. The answer is the folder followed by the picture's name.
std::optional<std::u16string> SiblingPicture(std::u16string_view path, bool next);

}  // namespace tovin
