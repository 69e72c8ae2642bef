#pragma once

#include "core/BookMetadata.h"

namespace tovin {

// An EPUB book's package metadata: title, creators, language, calibre's series or the EPUB 3
// collection, and the cover: the manifest's cover item, else the first picture of the first
// spine document. Reads the container and the package document only (and that one document when
// the package names no cover). Never throws but for memory.
const MetadataReader& EpubMetadataReader();

}  // namespace tovin
