#pragma once

#include <vector>

#include "formats/epub/EpubPackage.h"

namespace tovin {

class HeadingSink;
class TextFile;

// Offers a book's own contents as its headings: entry k titled by paragraph first + k of the
// description body, leading to its target's anchor in the book, or to its document's start when
// the fragment names nothing there. False when no entry leads anywhere in the book.
bool OfferTocHeadings(const std::vector<EpubTocEntry>& toc, int first, int description,
                      TextFile& book, HeadingSink& sink);

}  // namespace tovin
