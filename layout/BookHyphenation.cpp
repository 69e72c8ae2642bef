/*
 * Passes the display options on to the formatter and, in pattern mode, lends it patterns that stay
 * owned here, reloaded only when the language differs or none are held.
 */
#include "layout/BookHyphenation.h"

#include "layout/HyphenationLanguage.h"
#include "layout/PatternHyphenator.h"
#include "layout/TextFormatter.h"
#include "platform/UserLocale.h"
#include "settings/Parameters.h"

namespace tovin {

BookHyphenation::BookHyphenation() = default;
BookHyphenation::~BookHyphenation() = default;

void BookHyphenation::Apply(const DisplayOptions& options, Document& document,
                            TextFormatter& formatter) {
  formatter.SetHyphenate(options.hyphenate != kHyphenateOff);
  formatter.SetLineSpacing(options.lineSpacing);
  formatter.SetHeadingBreaks(options.headingBreaks);
  if (options.hyphenate != kHyphenatePatterns) {
    formatter.SetPatterns(nullptr);
    return;
  }
  const std::string language =
      HyphenationLanguageOf(document, formatter, UserLocale::Default().name);
  // A failed load leaves language_ empty and patterns_ null, so the next call tries again.
  if (language != language_ || !patterns_) {
    patterns_ = PatternHyphenator::ForLanguage(language);
    language_ = patterns_ ? language : std::string();
  }
  // Must follow any reload, which frees the patterns handed over before.
  formatter.SetPatterns(patterns_.get());
}

}  // namespace tovin
