#pragma once

#include <memory>

#include "core/FileSource.h"

namespace tovin {

// The source a book file opened directly is read through: its Palm DOC or TCR text when it
// passes either test (a damaged one then has no text, and its error has been reported), else the
// file itself.
std::unique_ptr<FileSource> OpenPackedBook(std::unique_ptr<FileSource> file);

}  // namespace tovin
