/*
 * Marks where words may be split, using libhyphen patterns picked by language. ForLanguage finds
 * and loads a dictionary and opens a converter for its character set; the object then owns both.
 * Marking walks the text word by word, lowercases each word and looks it up in a cache, and
 * PointsOf asks the library only for words not found there. The cache and scratch buffers change
 * inside const methods, so calls on one object must not overlap.
 */
#include "layout/PatternHyphenator.h"

#include <hyphen.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdlib>

#include "layout/CompiledPatterns.h"
#include "layout/Hyphenation.h"

namespace tovin {

namespace {

// Dictionaries name themselves hyph_LANG.dic or hyph_LANG_REGION.dic.
std::filesystem::path FindDictionary(std::string_view language,
                                     const std::filesystem::path& folder) {
  std::error_code error;
  auto exact = [&](const std::string& name) {
    std::filesystem::path file = folder / ("hyph_" + name + ".dic");
    return std::filesystem::is_regular_file(file, error) ? file : std::filesystem::path();
  };
  std::string name(language);
  std::replace(name.begin(), name.end(), '-', '_');
  // For en-GB the order is hyph_en_GB.dic, hyph_en_US.dic, hyph_en.dic, then the first by name of
  // the hyph_en_*.dic files.
  if (auto file = exact(name); !file.empty()) return file;
  const std::string lang = name.substr(0, name.find('_'));
  if (lang == "en")
    if (auto file = exact("en_US"); !file.empty()) return file;
  if (auto file = exact(lang); !file.empty()) return file;
  std::vector<std::filesystem::path> regional;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string file = entry.path().filename().string();
    if (file.starts_with("hyph_" + lang + "_") && file.ends_with(".dic"))
      regional.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the choice the same on every run.
  std::sort(regional.begin(), regional.end());
  return regional.empty() ? std::filesystem::path() : regional.front();
}

// ASCII is told apart without the library's tables: a run of millions of letters is scanned
// through once a layout.
bool IsWordCharacter(char16_t c) {
  // Setting bit 0x20 folds upper case onto lower, and the cast wraps anything below 'a' to a large
  // value. 'Q' gives 16 and passes; '@' gives 0x60 - 0x61, which wraps to 65535 and fails.
  if (c < 0x80) return static_cast<char16_t>((c | 0x20) - u'a') < 26;
  return u_isalpha(c) != 0;
}

}  // namespace

std::unique_ptr<PatternHyphenator> PatternHyphenator::ForLanguage(
    std::string_view language, const std::filesystem::path& folder,
    const std::filesystem::path& cacheFolder) {
  if (language.empty()) return nullptr;
  std::filesystem::path file = FindDictionary(language, folder);
  if (file.empty()) return nullptr;
  HyphenDict* dict = LoadPatterns(file, cacheFolder);
  if (!dict) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(dict->cset[0] ? dict->cset : "UTF-8", &status);
  if (U_FAILURE(status)) {
    // No object owns the dictionary yet, so it is freed here.
    hnj_hyphen_free(dict);
    return nullptr;
  }
  return std::unique_ptr<PatternHyphenator>(
      new PatternHyphenator(dict, converter, std::move(file)));
}

PatternHyphenator::PatternHyphenator(HyphenDict* dict, UConverter* converter,
                                     std::filesystem::path file)
    : dict_(dict),
      converter_(converter),
      file_(std::move(file)),
      // Dictionaries that name no minimum mean 2, as the library does.
      leftMin_(dict->lhmin > 0 ? dict->lhmin : 2),
      rightMin_(dict->rhmin > 0 ? dict->rhmin : 2) {}

PatternHyphenator::~PatternHyphenator() {
  ucnv_close(converter_);
  hnj_hyphen_free(dict_);
}

void PatternHyphenator::MarkHyphenationPoints(Paragraph& paragraph) const {
  if (paragraph.flags & kParaHyphenated) return;
  paragraph.flags |= kParaHyphenated;
  if (paragraph.IsEmpty()) return;
  std::vector<Attr>& attrs = paragraph.MutableAttrs();
  MarkHyphenationPoints(paragraph.Text(), attrs);
}

void PatternHyphenator::MarkHyphenationPoints(std::u16string_view text,
                                              std::span<Attr> attrs) const {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsWordCharacter(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IsWordCharacter(text[end])) ++end;
    const std::size_t letters = end - i;
    // With both minimums 2, four letters make the shortest word that can have a point, the one
    // after its second letter.
    if (static_cast<int>(letters) >= leftMin_ + rightMin_ && letters <= kLongestWord)
      MarkWord(text.substr(i, letters), attrs.subspan(i));
    i = end;
  }
}

void PatternHyphenator::MarkWord(std::u16string_view word, std::span<Attr> attrs) const {
  lower_.resize(word.size());
  // One unit maps to one unit, so positions in lower_ are positions in attrs too.
  for (std::size_t k = 0; k < word.size(); ++k)
    lower_[k] = static_cast<char16_t>(u_tolower(word[k]));
  auto known = cache_.find(lower_);
  if (known == cache_.end()) {
    if (cache_.size() >= kCachedWords) cache_.clear();
    // A word without points is kept with an empty list, so the library is not asked about it again
    // while the cache lasts.
    known = cache_.emplace(lower_, PointsOf(lower_)).first;
  }
  for (std::uint16_t at : known->second) attrs[at] |= kAttrHyphenBefore;
}

std::vector<std::uint16_t> PatternHyphenator::PointsOf(const std::u16string& lower) const {
  std::vector<std::uint16_t> points;
  // At most four bytes a unit in any character set the dictionaries use.
  bytes_.resize(lower.size() * 4 + 1);
  offsets_.resize(bytes_.size());
  char* target = bytes_.data();
  const UChar* source = lower.data();
  UErrorCode status = U_ZERO_ERROR;
  // Clears any state left by the previous word, whose conversion may have stopped half way.
  ucnv_resetFromUnicode(converter_);
  ucnv_fromUnicode(converter_, &target, bytes_.data() + bytes_.size(), &source,
                   source + lower.size(), offsets_.data(), true, &status);
  if (U_FAILURE(status)) return points;
  const int size = static_cast<int>(target - bytes_.data());
  // The library needs five bytes beyond the word's length.
  hyphens_.assign(static_cast<std::size_t>(size) + 5, '0');
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  const int failed =
      hnj_hyphen_hyphenate2(dict_, bytes_.data(), size, hyphens_.data(), nullptr, &rep, &pos, &cut);
  // The library gives one hyphen digit a character: a byte of a single-byte character set, a
  // whole sequence of a UTF-8 one. starts_ holds where each of those characters begins in lower.
  starts_.clear();
  // For f, ü, r in UTF-8 the four bytes carry offsets 0, 1, 1, 2; skipping the continuation byte
  // leaves 0, 1, 2 in starts_.
  for (int b = 0; b < size; ++b)
    if (!dict_->utf8 ||
        (static_cast<unsigned char>(bytes_[static_cast<std::size_t>(b)]) & 0xC0) != 0x80)
      starts_.push_back(offsets_[static_cast<std::size_t>(b)]);
  const int length = static_cast<int>(lower.size());
  // An odd digit allows a break. The last character is left out, as no character follows it to
  // start a line.
  for (std::size_t c = 0; !failed && c + 1 < starts_.size(); ++c) {
    // A point after character c starts the next line with character c + 1; replacing
    // (non-standard) points are not offered.
    if (!(hyphens_[c] & 1) || (rep && rep[c])) continue;
    const int next = starts_[c + 1];
    // Both minimums count UTF-16 units here: nine letters with minimums of 2 allow points 2 to 7.
    if (next >= leftMin_ && length - next >= rightMin_)
      points.push_back(static_cast<std::uint16_t>(next));
  }
  // The library allocates these arrays only when the word meets a replacing pattern, with one rep
  // entry a byte, and leaves freeing them to the caller.
  if (rep) {
    for (int b = 0; b < size; ++b) std::free(rep[b]);
    std::free(rep);
    std::free(pos);
    std::free(cut);
  }
  return points;
}

}  // namespace tovin
