#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/FileSource.h"

namespace tovin {

// The readers of packed books live above this folder: the opener is handed the one that turns a
// file opened directly into the source its text is read from (the file itself when not packed).
using PackedBookReader = std::unique_ptr<FileSource> (*)(std::unique_ptr<FileSource> file);

// The byte source of the book at path (made absolute first): the file, read through packed when
// given, or, when the path runs on past an existing file, the member of that ZIP archive.
// Nothing when no file opens; errors are reported by the layers that meet them.
std::unique_ptr<FileSource> OpenBookSource(std::u16string_view path,
                                           PackedBookReader packed = nullptr);

// The path made absolute and normal, as the system's full-path call gives it; the path as given
// when that fails or gives 4096 characters or more.
std::u16string FullPath(std::u16string_view path);

}  // namespace tovin
