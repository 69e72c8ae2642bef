#include "layout/ParagraphCache.h"

#include "core/Document.h"
#include "layout/Hyphenation.h"

namespace tovin {

Paragraph ParagraphCache::Get(Document& document, int body, int para, bool hyphenate) {
  const bool same = document_ == &document && generation_ == document.Generation() &&
                    body_ == body && para_ == para;
  if (!same) {
    kept_ = document.GetParagraph(body, para);
    document_ = &document;
    generation_ = document.Generation();
    body_ = body;
    para_ = para;
    hyphenated_ = false;
  }
  if (hyphenate && !hyphenated_) {
    // Marked while the cache holds the only copy, so the attributes are not copied.
    MarkHyphenationPoints(kept_);
    hyphenated_ = true;
  }
  return kept_;
}

}  // namespace tovin
