#pragma once

#include <memory>

#include "core/FileSource.h"

namespace tovin {

// The source a book file opened directly is read through: its Palm DOC or TCR text when it
// passes either test, else the file itself. Nothing when the Palm DOC or TCR reader refuses the
// book (it has reported why).
std::unique_ptr<FileSource> OpenPackedBook(std::unique_ptr<FileSource> file);

}  // namespace tovin
