#include "formats/palm/PackedBook.h"

#include "formats/palm/PalmDocFile.h"
#include "formats/palm/TcrFile.h"

namespace tovin {

std::unique_ptr<FileSource> OpenPackedBook(std::unique_ptr<FileSource> file) {
  if (IsPalmDoc(*file)) return std::make_unique<PalmDocFile>(file->Name(), file->BlockSizeOf());
  if (IsTcr(*file)) return std::make_unique<TcrFile>(file->Name(), file->BlockSizeOf());
  return file;
}

}  // namespace tovin
