#include "view/SentenceBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tovin {

namespace {

using Words = std::vector<std::u16string_view>;

// Abbreviations that end with a stop but seldom end a sentence, in lower case. Those that often
// close one too ("etc.", "и др.", the "д." of "и т. д.") are left out: a sentence read on into the
// next is worse than a pause after an abbreviation.
const Words kEnglish = {u"mr.",  u"mrs.", u"ms.",   u"dr.",  u"st.",  u"prof.", u"sr.",
                        u"jr.",  u"mt.",  u"capt.", u"col.", u"gen.", u"lt.",   u"sgt.",
                        u"rev.", u"hon.", u"gov.",  u"vs.",  u"fig.", u"cf.",   u"e.g.",
                        u"i.e.", u"no.",  u"vol.",  u"ch.",  u"pp."};
const Words kRussian = {u"т.",    u"е.",    u"т.е.", u"г.",     u"гг.",   u"ул.",  u"пр.",
                        u"проф.", u"акад.", u"доц.", u"св.",    u"тыс.",  u"млн.", u"млрд.",
                        u"руб.",  u"коп.",  u"стр.", u"см.",    u"напр.", u"т.н.", u"т.к.",
                        u"ср.",   u"им.",   u"ок.",  u"г-н.",   u"г-жа.", u"гл.",  u"рис.",
                        u"табл.", u"англ.", u"лат.", u"франц.", u"нем."};
const Words kUkrainian = {u"т.",    u"б.",   u"т.б.", u"г.",   u"ім.",  u"вул.", u"проф.",
                          u"акад.", u"тис.", u"млн.", u"грн.", u"див.", u"напр."};
const Words kGerman = {u"dr.",  u"hr.",   u"fr.",  u"nr.",   u"st.",   u"z.b.", u"bzw.", u"ca.",
                       u"vgl.", u"evtl.", u"ggf.", u"inkl.", u"prof.", u"s.",   u"u.a.", u"d.h."};
const Words kFrench = {u"m.",   u"mme.",  u"mlle.", u"dr.", u"st.",
                       u"ste.", u"p.ex.", u"cf.",   u"env."};
const Words kNone = {};

const Words& AbbreviationsFor(std::string_view language) {
  const std::string_view primary = language.substr(0, language.find_first_of("-_@."));
  static const std::array<std::pair<std::string_view, const Words*>, 5> kLanguages = {{
      {"en", &kEnglish},
      {"ru", &kRussian},
      {"uk", &kUkrainian},
      {"de", &kGerman},
      {"fr", &kFrench},
  }};
  for (const auto& [name, words] : kLanguages)
    if (name == primary) return *words;
  return kNone;
}

bool IsSpace(char16_t c) { return u_isUWhiteSpace(c) || c == u'\u00A0'; }

// The word before position end: back to the space before it, opening quotes and brackets left
// off its front.
std::u16string_view WordBefore(std::u16string_view text, std::size_t end) {
  std::size_t start = end;
  while (start > 0 && !IsSpace(text[start - 1])) --start;
  while (start < end && (u_ispunct(text[start]) && text[start] != u'.')) ++start;
  return text.substr(start, end - start);
}

bool IsNumber(std::u16string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char16_t c) {
    return u_isdigit(c) || c == u'.' || c == u',';
  });
}

std::u16string Lowered(std::u16string_view word) {
  std::u16string lowered(word);
  for (char16_t& c : lowered) c = static_cast<char16_t>(u_tolower(c));
  return lowered;
}

}  // namespace

SentenceBreaks::SentenceBreaks(std::string_view language)
    : abbreviations_(&AbbreviationsFor(language)) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(std::string(language), status);
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    locale = icu::Locale::getRoot();
  }
  iterator_.reset(icu::BreakIterator::createSentenceInstance(locale, status));
  if (U_FAILURE(status)) iterator_.reset();
}

SentenceBreaks::~SentenceBreaks() = default;

bool SentenceBreaks::HoldsSentence(std::u16string_view text, std::size_t boundary) const {
  std::size_t end = boundary;
  while (end > 0 && IsSpace(text[end - 1])) --end;
  // Only a stop right after the word is an abbreviation's; "?", "!" and closing quotes end.
  if (end == 0 || text[end - 1] != u'.') return false;
  const std::u16string_view word = WordBefore(text, end);
  if (word.size() < 2) return false;
  std::size_t before = end - word.size();
  // A heading's number: "7.12.1. Title", or "3. Title" leading its paragraph.
  if (IsNumber(word) && (before == 0 || word.find(u'.') + 1 < word.size())) return true;
  while (before > 0 && IsSpace(text[before - 1])) --before;
  // A number before it makes it a unit or a year that may well close the sentence: "in 1799 г."
  if (IsNumber(WordBefore(text, before))) return false;
  // An initial: one capital and its stop.
  if (word.size() == 2 && u_isupper(word[0])) return true;
  const std::u16string lowered = Lowered(word);
  return std::find(abbreviations_->begin(), abbreviations_->end(), lowered) !=
         abbreviations_->end();
}

std::size_t SentenceBreaks::FirstSentence(std::u16string_view text, bool final) const {
  if (text.empty()) return 0;
  const std::size_t limit = std::min(text.size(), kLongestPiece);
  if (iterator_) {
    UErrorCode status = U_ZERO_ERROR;
    UText* utext =
        utext_openUChars(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_SUCCESS(status)) iterator_->setText(utext, status);
    std::size_t found = 0;
    if (U_SUCCESS(status)) {
      for (int32_t b = iterator_->following(0); b != icu::BreakIterator::DONE;
           b = iterator_->next()) {
        const auto boundary = static_cast<std::size_t>(b);
        // Past the longest piece, or the end of a window that is not the paragraph's end.
        if (boundary > limit || (boundary == text.size() && !final)) break;
        if (boundary < text.size() && HoldsSentence(text, boundary)) continue;
        found = boundary;
        break;
      }
    }
    // The iterator must not keep pointing at text it does not own.
    icu::UnicodeString empty;
    iterator_->setText(empty);
    utext_close(utext);
    if (found > 0) return found;
  }
  if (final && text.size() <= kLongestPiece) return text.size();
  // No end within reach: a piece up to its last space, or cut at the limit between characters.
  std::size_t cut = limit;
  while (cut > 0 && !IsSpace(text[cut - 1])) --cut;
  if (cut > 0) return cut;
  cut = limit;
  if (cut < text.size() && U16_IS_TRAIL(text[cut]) && cut > 1) --cut;
  return cut;
}

}  // namespace tovin
