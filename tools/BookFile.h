#pragma once

#include <memory>
#include <string>

#include "core/BufferedFile.h"

namespace tovin::tool {

// The bytes of the book at path (a file or an archive member) as the reader reads them; nothing,
// with "Can't open file '%s'" reported, when the path names no book.
std::unique_ptr<BufferedFile> OpenBookFile(const std::string& path);

// An int option value, or a UsageError naming the option.
int ParseIntOption(const std::string& option, const std::string& value);

}  // namespace tovin::tool
