#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/FileSource.h"

namespace tovin {

// Opens the member named by memberPath ("/name" or "/dir/name") of the archive at archivePath.
using ArchiveMemberOpener = std::unique_ptr<FileSource> (*)(const std::u16string& archivePath,
                                                            std::u16string_view memberPath);
// Turns a file opened directly into the source its text is read from: the decoded text of a Palm
// DOC or TCR book, or the file itself when it is not packed; nothing for a packed book its reader
// refuses.
using PackedBookReader = std::unique_ptr<FileSource> (*)(std::unique_ptr<FileSource> file);

// The byte source of the book at path (made absolute first): the file, read through packed when
// given, or, when the path runs on past an existing file, the member of that archive that
// openMember gives. The readers of archives and packed books live above this folder, so the
// opener is handed them. Nothing when no file opens or packed gives nothing; errors are reported
// by the layers that meet them.
std::unique_ptr<FileSource> OpenBookSource(std::u16string_view path,
                                           ArchiveMemberOpener openMember = nullptr,
                                           PackedBookReader packed = nullptr);

// The path made absolute and normal, as the system's full-path call gives it; the path as given
// when that fails or gives 4096 characters or more.
std::u16string FullPath(std::u16string_view path);

}  // namespace tovin
