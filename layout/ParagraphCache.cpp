/*
 * Keeps one decoded paragraph and fetches it again when the document, its generation, the body or
 * the paragraph number differs.
 */
#include "layout/ParagraphCache.h"

#include "core/Document.h"
#include "layout/Hyphenation.h"
#include "layout/PatternHyphenator.h"

namespace tovin {

Paragraph ParagraphCache::Get(Document& document, int body, int para, bool hyphenate,
                              const PatternHyphenator* patterns) {
  // Marks are never taken off the kept copy, so a marked one is reused only for the same patterns
  // pointer, even when hyphenate is false.
  const bool same = document_ == &document && generation_ == document.Generation() &&
                    body_ == body && para_ == para && (!hyphenated_ || markedWith_ == patterns);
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
