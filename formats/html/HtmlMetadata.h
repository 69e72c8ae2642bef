#pragma once

#include "core/BookMetadata.h"

namespace tovin {

// An HTML book's title: its title element, read no further than the head. It names no authors
// and no cover. Never throws but for memory.
const MetadataReader& HtmlMetadataReader();

}  // namespace tovin
