#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/FileSource.h"

namespace tovin {

// The member of the ZIP archive at archivePath that memberPath names, as its source: "/name" is
// a member at the archive's top, "/dir/sub/name" one in that folder. Nothing when the archive
// does not scan, the folder is missing or the member cannot be selected.
std::unique_ptr<FileSource> OpenArchiveMember(const std::u16string& archivePath,
                                              std::u16string_view memberPath);

// Whether a name is at least five characters long and ends in ".zip", in any case: what the
// reader takes for an archive to look into.
bool IsZipName(std::u16string_view path);

// A path of a ".zip" file (the name at least five characters, the extension in any case) whose
// archive holds exactly one member at its top: that member's path inside it (path, "/", name),
// the form a book inside an archive is opened and remembered by. Any other path as it is.
std::u16string SingleMemberPath(std::u16string_view path);

}  // namespace tovin
