#pragma once

#include <mobi.h>

#include <vector>

#include "formats/epub/EpubPackage.h"

namespace tovin {

// What libmobi leaves of a KF8 book when it is spared its own slow link pass: every link of the
// markup parts and style flows is named here as the book's file it leads to and the markup's
// "aid" attributes are dropped, the same text libmobi's pass gives, and the contents are read
// from the book's NCX index as libmobi's NCX document would give them. A link or an entry that
// leads nowhere is left as it is or left out; the book stays readable.
//
// Throws std::bad_alloc when memory runs out, and nothing else.
void AssembleKf8(MOBIRawml& rawml, std::vector<EpubTocEntry>& contents);

}  // namespace tovin
