#pragma once

#include <memory>
#include <string>

#include "core/BufferedFile.h"
#include "records/Book.h"

namespace tovin::tool {

// The book at path as the reader opens it, with its record (a ".zip" path whose archive holds one
// member at its top opens that member), but one that the tool leaves as it
// was stored: looking at a book is not reading it. Nothing, with "Can't open file '%s'"
// reported, when it does not open.
std::unique_ptr<Book> OpenDocumentForTool(const std::string& path);

// The bytes of the book at path (a file or an archive member, a one-member ".zip" its member) as
// the reader reads them; nothing,
// with "Can't open file '%s'" reported, when the path names no book.
std::unique_ptr<BufferedFile> OpenBookFile(const std::string& path);

// An int option value, or a UsageError naming the option.
int ParseIntOption(const std::string& option, const std::string& value);

}  // namespace tovin::tool
