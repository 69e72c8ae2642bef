/*
 * Finds the sentences to be spoken and where they stand in a body. Load fetches a paragraph and
 * marks the characters that are not spoken; Scan copies the others into a window, lets
 * SentenceBreaks find the first end in it and maps that back to offsets in the paragraph. Next and
 * Previous both rest on Scan. paragraph_ and skipped_ belong to the paragraph last loaded, so Load
 * must come before either is read.
 */
#include "view/SentenceReader.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "core/Document.h"
#include "core/TextFile.h"
#include "layout/HyphenationLanguage.h"
#include "platform/UserLocale.h"

namespace tovin {

namespace {

// How far before a position the search for the sentence before it starts within a paragraph: the
// whole of any ordinary paragraph, a bounded stretch of a huge one.
constexpr int kBackWindow = 16 * static_cast<int>(SentenceBreaks::kLongestPiece);

constexpr char16_t kSoftHyphen = u'\u00AD';

bool IsSpace(char16_t c) { return u_isUWhiteSpace(c) || c == u'\u00A0'; }

bool HasWords(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return u_isalnum(c); });
}

// A link to a note: one that says so, or one whose anchor stands in a body of notes.
bool LeadsToNote(Document& document, const ParagraphItem& item) {
  if (item.note) return true;
  if (!item.target.starts_with(u'#')) return false;
  FilePos target;
  // A target in body 0 is no note, so a link to it is read like other text.
  return document.Main().FindAnchor(std::u16string_view(item.target).substr(1), target) &&
         target.body > 0;
}

}  // namespace

std::string SpeechLanguage(Document& book, std::u16string_view sample) {
  return ChooseHyphenationLanguage(DeclaredLanguage(book.Main()), sample,
                                   UserLocale::Default().name);
}

SentenceReader::SentenceReader(Document& document, std::string_view language)
    : document_(document), language_(language), breaks_(language) {}

void SentenceReader::Load(int body, int para) {
  // Only the position is compared, so a document parsed again goes unnoticed; ReadAloud::Forget
  // drops the whole reader for that.
  if (loaded_ == FilePos{para, 0, body}) return;
  loaded_ = {para, 0, body};
  paragraph_ = document_.GetParagraph(body, para);
  const std::u16string_view text = paragraph_.Text();
  const auto attrs = paragraph_.Attrs();
  skipped_.assign(text.size(), false);
  // The attributes may be fewer than the characters; those without one are skipped only as soft
  // hyphens.
  for (std::size_t k = 0; k < text.size(); ++k)
    skipped_[k] = (k < attrs.size() && (attrs[k] & kAttrImage)) || text[k] == kSoftHyphen;
  for (const ParagraphItem& item : paragraph_.Items()) {
    if (item.length <= 0 || !LeadsToNote(document_, item)) continue;
    const auto first = static_cast<std::size_t>(std::max(item.start, 0));
    const std::size_t end = std::min(text.size(), first + static_cast<std::size_t>(item.length));
    for (std::size_t k = first; k < end; ++k) skipped_[k] = true;
  }
}

// Spaces count as skipped only here, where a sentence's start is sought; within it they must stay
// to part the words.
bool SentenceReader::Skipped(int offset) const {
  return skipped_[static_cast<std::size_t>(offset)] ||
         IsSpace(paragraph_.Text()[static_cast<std::size_t>(offset)]);
}

std::optional<Sentence> SentenceReader::Next(FilePos from) {
  return Scan(from, document_.TextFileFor(from.body).ParagraphCount(from.body));
}

std::optional<Sentence> SentenceReader::Scan(FilePos from, int endPara) {
  constexpr std::size_t kWindow = SentenceBreaks::kLongestPiece + SentenceBreaks::kLookahead;
  std::u16string spoken;
  std::vector<int> offsets;
  for (int para = std::max(from.para, 0), offset = std::max(from.offset, 0); para < endPara;) {
    Load(from.body, para);
    const int length = paragraph_.Length();
    if (paragraph_.flags & kParaPicture) offset = length;
    while (offset < length && Skipped(offset)) ++offset;
    if (offset >= length) {
      ++para;
      offset = 0;
      continue;
    }
    spoken.clear();
    offsets.clear();
    int k = offset;
    // Stops at 500 characters, so the work for one sentence does not grow with the paragraph.
    // offsets[i] is the place in the paragraph of spoken[i].
    for (; k < length && spoken.size() < kWindow; ++k) {
      if (skipped_[static_cast<std::size_t>(k)]) continue;
      spoken += paragraph_.Text()[static_cast<std::size_t>(k)];
      offsets.push_back(k);
    }
    const bool final = k >= length;
    const std::size_t end = breaks_.FirstSentence(spoken, final);
    std::size_t last = end;
    while (last > 0 && IsSpace(spoken[last - 1])) --last;
    const int after = offsets[end - 1] + 1;
    // A piece without a letter or digit, such as "* * *", is passed over and the search goes on
    // behind it.
    if (last == 0 || !HasWords(std::u16string_view(spoken).substr(0, last))) {
      offset = after;
      continue;
    }
    Sentence sentence;
    sentence.start = {para, offsets.front(), from.body};
    // Counted in the paragraph, skipped characters included, so the highlight has no gap.
    // "footnote." with a soft hyphen after "foot", starting at 10, ends at 19: length 10 for 9
    // spoken characters.
    sentence.length = offsets[last - 1] + 1 - offsets.front();
    for (std::size_t i = 0; i < last; ++i) {
      const char16_t c = spoken[i];
      if (!IsSpace(c))
        sentence.text += c;
      else if (sentence.text.back() != u' ')
        sentence.text += u' ';
    }
    return sentence;
  }
  return std::nullopt;
}

std::optional<Sentence> SentenceReader::LastBefore(int body, int para, int limit) {
  std::optional<Sentence> last;
  // With a limit of 7000 the scan starts at 600, perhaps inside a sentence, and runs forward,
  // keeping the last one that starts before the limit. The strict comparison keeps Previous from
  // answering the sentence it was asked from.
  for (auto s = Scan({para, std::max(0, limit - kBackWindow), body}, para + 1);
       s && s->start.offset < limit; s = Scan({para, s->start.offset + s->length, body}, para + 1))
    last = std::move(s);
  return last;
}

std::optional<Sentence> SentenceReader::Previous(FilePos pos) {
  if (auto s = LastBefore(pos.body, pos.para, pos.offset)) return s;
  // Then the earlier paragraphs, nearest first, each searched from its end; those with nothing to
  // speak are passed over.
  for (int para = std::min(pos.para, document_.TextFileFor(pos.body).ParagraphCount(pos.body)) - 1;
       para >= 0; --para) {
    Load(pos.body, para);
    if (auto s = LastBefore(pos.body, para, paragraph_.Length())) return s;
  }
  return std::nullopt;
}

}  // namespace tovin
