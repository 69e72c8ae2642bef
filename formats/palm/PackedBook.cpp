/*
 * Picks how an opened file is read: the Palm DOC test runs first, then the TCR one, and a file
 * that passes neither comes back unwrapped.
 */
#include "formats/palm/PackedBook.h"

#include "formats/palm/PalmDocFile.h"
#include "formats/palm/TcrFile.h"

namespace tovin {

namespace {

std::unique_ptr<FileSource> UnlessRefused(std::unique_ptr<PackedSource> book) {
  if (book->Refused()) return nullptr;
  return book;
}

}  // namespace

std::unique_ptr<FileSource> OpenPackedBook(std::unique_ptr<FileSource> file) {
  if (IsPalmDoc(*file)) return UnlessRefused(std::make_unique<PalmDocFile>(std::move(file)));
  if (IsTcr(*file)) return UnlessRefused(std::make_unique<TcrFile>(std::move(file)));
  return file;
}

}  // namespace tovin
