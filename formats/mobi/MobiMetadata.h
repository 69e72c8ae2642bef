#pragma once

#include "core/BookMetadata.h"

namespace tovin {

// A MOBI book's title, authors and language from its header, and its cover picture from the
// resource record the header names; its text is not read. An encrypted or damaged book is not
// read. Never throws but for memory.
const MetadataReader& MobiMetadataReader();

}  // namespace tovin
