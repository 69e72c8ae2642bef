/*
 * Looks up the target of each contents entry in the book and passes those found to the sink as
 * headings, in the order of the contents.
 */
#include "formats/epub/TocHeadings.h"

#include "core/HeadingSink.h"
#include "core/TextFile.h"
#include "platform/Utf.h"

namespace tovin {

bool OfferTocHeadings(const std::vector<EpubTocEntry>& toc, int first, int description,
                      TextFile& book, HeadingSink& sink) {
  bool listed = false;
  for (std::size_t k = 0; k < toc.size(); ++k) {
    FilePos at;
    const std::string& target = toc[k].target;
    // "ch1.html#s2" is tried whole, then as "ch1.html"; without a '#', find returns npos and
    // substr keeps everything.
    if (!book.FindAnchor(FromUtf8(target), at) &&
        !book.FindAnchor(FromUtf8(target.substr(0, target.find('#'))), at))
      continue;
    sink.AddHeading(toc[k].level, first + static_cast<int>(k), 1, description, at);
    listed = true;
  }
  return listed;
}

}  // namespace tovin
