#pragma once

#include <memory>
#include <string>

#include "app/FileBrowser.h"

namespace tovin {

// The ZIP archive at path walked by the open-file browser, or nothing with the reason: the file
// does not open, or it is no archive the reader can read.
std::unique_ptr<BrowsedArchive> OpenBrowsedArchive(const std::u16string& path, ArchiveFailure& why);

}  // namespace tovin
