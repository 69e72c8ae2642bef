#pragma once

#include "core/BookMetadata.h"

namespace tovin {

// A FictionBook's title-info: book title, authors, the first sequence and its number, language
// and the coverpage picture's id. The XML is read up to the end of the description and no further;
// the cover's bytes come from its binary, base64-decoded. Never throws but for memory; a file that
// is not well-formed XML before its description ends gives what was read up to the fault.
const MetadataReader& FictionBookMetadataReader();

}  // namespace tovin
