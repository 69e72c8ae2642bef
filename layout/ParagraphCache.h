#pragma once

#include "core/Paragraph.h"

namespace tovin {

class Document;
class PatternHyphenator;

// The paragraph the formatter laid out last, kept as it was decoded (with its hyphenation points
// marked when asked for, by the patterns when given, else by the built-in rule) until the
// document changes. Lines of one paragraph and the pages of a
// long one then decode and mark it once, not once a line or a page.
class ParagraphCache {
 public:
  // The paragraph for layout; shares its text with the one kept, so a caller that only reads it
  // copies nothing.
  Paragraph Get(Document& document, int body, int para, bool hyphenate,
                const PatternHyphenator* patterns);

 private:
  Paragraph kept_;
  const Document* document_ = nullptr;
  unsigned generation_ = 0;
  int body_ = 0;
  int para_ = -1;
  bool hyphenated_ = false;
  const PatternHyphenator* markedWith_ = nullptr;
};

}  // namespace tovin
