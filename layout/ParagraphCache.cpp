#include "layout/ParagraphCache.h"

#include "core/Document.h"
#include "core/TextFile.h"
#include "layout/Hyphenation.h"
#include "layout/PatternHyphenator.h"

namespace tovin {

Paragraph ParagraphCache::Get(Document& document, int body, int para, bool hyphenate,
                              const PatternHyphenator* patterns) {
  const bool same = document_ == &document && generation_ == document.Generation() &&
                    body_ == body && para_ == para && (!hyphenated_ || markedWith_ == patterns);
  // A paragraph without characters is answered without taking the place of the one kept: the
  // long paragraph after an empty one is then not decoded again whenever its page is.
  if (!same && document.TextFileFor(body).ParagraphLength(body, para) == 0)
    return document.GetParagraph(body, para);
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
    if (patterns)
      patterns->MarkHyphenationPoints(kept_);
    else
      MarkHyphenationPoints(kept_);
    hyphenated_ = true;
    markedWith_ = patterns;
  }
  return kept_;
}

}  // namespace tovin
