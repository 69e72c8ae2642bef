/*
 * Turns book records into the sorted, filtered rows of a list. Put makes one entry per path, with
 * its folded search text and sort keys worked out once, so that sorting and filtering later only
 * compare ready strings. byPath_ must give the index of each path in entries_, and shown_ holds
 * indices into entries_, so a change to the entries makes shown_ stale. For that reason every
 * change of books, sort or filter ends in Update, which builds shown_ anew.
 */
#include "app/LibraryCatalogue.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>

#include "core/FormatChoice.h"
#include "core/TextHelpers.h"
#include "platform/UserLocale.h"

namespace tovin {

namespace {

// Either slash ends a folder, so "/books/a.fb2" gives "a.fb2"; a path without one is returned
// whole.
std::u16string FileNameOf(std::u16string_view path) {
  const std::size_t cut = path.find_last_of(u"/\\");
  return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

std::string Key(std::u16string_view text) { return SortKey(UserLocale::Default().lcid, text); }

// Authors are sorted by the last name of the first: the last word of "Anna M. Keeper".
std::u16string AuthorOrder(const LibraryBook& book) {
  if (book.metadata.authors.empty()) return u"\uFFFF";  // books without authors go last
  const std::u16string& first = book.metadata.authors.front();
  const std::size_t cut = first.find_last_of(u' ');
  if (cut == std::u16string::npos) return first;
  // "Anna M. Keeper" is cut at its last space into "Keeper Anna M.", so authors of one last name
  // are ordered by their first names.
  return first.substr(cut + 1) + u' ' + first.substr(0, cut);
}

double SeriesNumber(const std::u16string& number) {
  const std::string ascii(number.begin(), number.end());
  double value = 0;
  // from_chars reads the number the text begins with, with a point whatever the locale: "2.5"
  // gives 2.5 and "3a" gives 3. Text that begins with no number leaves value at 0.
  std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  return value;
}

std::vector<std::u16string> Words(std::u16string_view text) {
  std::vector<std::u16string> words;
  const std::u16string folded = FoldForSearch(text);
  std::size_t at = 0;
  while (at < folded.size()) {
    // Without a further space find gives npos, which min turns into the end of the text, so the
    // last word is taken too.
    const std::size_t end = std::min(folded.find(u' ', at), folded.size());
    // Spaces in a row would give empty words; they are dropped, and an empty filter gives no
    // words.
    if (end > at) words.push_back(folded.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace

std::u16string FormatLabel(int format) {
  // This test and the one for the named formats rely on the order of the format constants.
  if (format >= kFormatLinePerParagraph && format <= kFormatMacIndentedFirstLine) return u"TXT";
  if (format == kFormatFictionBook) return u"FB2";
  // The other formats are known by the names the "File Format" dialog gives them.
  if (format > kFormatFictionBook && format <= kFormatLast) return FormatName(format);
  return u"?";
}

std::u16string ShownTitle(const LibraryBook& book) {
  return book.metadata.title.empty() ? FileNameOf(book.path) : book.metadata.title;
}

// A stored value out of range is pulled in: -1 shows as 0 and 130 as 100.
int ShownProgress(const LibraryBook& book) { return std::clamp(book.progress, 0, 100); }

std::u16string FoldForSearch(std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  // The false makes the string an alias of the caller's text, with a given length and no
  // terminator needed; text must stay alive while source is used.
  icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
  // Decomposing splits "É" into "E" and a combining accent, which the loop can then drop. If ICU
  // fails, the text is folded as it came.
  icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
  if (U_FAILURE(status)) decomposed = source;
  std::u16string out;
  out.reserve(static_cast<std::size_t>(decomposed.length()));
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    // A character outside the basic plane takes two units, so the step is one or two.
    i += U16_LENGTH(c);
    if (u_charType(c) == U_NON_SPACING_MARK) continue;
    // This folding maps one character to one, so "ß" does not become "ss".
    const UChar32 folded = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    // Every kind of white space, line breaks among them, becomes a plain space, the only separator
    // Words looks for.
    if (u_isspace(folded)) {
      out += u' ';
    } else if (folded > 0xFFFF) {
      out += static_cast<char16_t>(U16_LEAD(folded));
      out += static_cast<char16_t>(U16_TRAIL(folded));
    } else {
      out += static_cast<char16_t>(folded);
    }
  }
  return out;
}

LibraryCatalogue::Entry LibraryCatalogue::MakeEntry(const LibraryBook& book) {
  Entry entry{book, {}, {}, {}, {}};
  const std::u16string title = ShownTitle(book);
  // The line breaks fold to spaces, and a filter word holds no space, so no word can match across
  // the end of one field and the start of the next.
  entry.haystack = FoldForSearch(title + u'\n' + book.metadata.Authors() + u'\n' +
                                 book.metadata.series + u'\n' + FileNameOf(book.path));
  entry.titleKey = Key(title);
  entry.authorKey = Key(AuthorOrder(book));
  // Books of no series share one key, U+FFFF as for missing authors, and so fall through to the
  // comparison by number and title.
  entry.seriesKey = Key(book.metadata.series.empty() ? u"\uFFFF" : book.metadata.series);
  return entry;
}

void LibraryCatalogue::Set(std::vector<LibraryBook> books) {
  entries_.clear();
  byPath_.clear();
  Put(books);
}

void LibraryCatalogue::Put(const std::vector<LibraryBook>& books) {
  for (const LibraryBook& book : books) {
    // The size before push_back is the index a new entry will get. A known path keeps its index
    // and its entry is replaced, so of two books with one path in a batch the later stays.
    auto [found, added] = byPath_.try_emplace(book.path, entries_.size());
    if (added)
      entries_.push_back(MakeEntry(book));
    else
      entries_[found->second] = MakeEntry(book);
  }
  Update();
}

void LibraryCatalogue::Remove(const std::vector<std::u16string>& paths) {
  for (const std::u16string& path : paths) {
    auto found = byPath_.find(path);
    if (found == byPath_.end()) continue;
    const std::size_t index = found->second;
    byPath_.erase(found);
    // The last entry fills the gap, so no other index changes: of five entries, removing index 1
    // moves entry 4 there and corrects its path. When the last itself goes, this step must be
    // skipped, or the path just erased would be put back in byPath_.
    if (index + 1 != entries_.size()) {
      entries_[index] = std::move(entries_.back());
      byPath_[entries_[index].book.path] = index;
    }
    entries_.pop_back();
  }
  Update();
}

void LibraryCatalogue::SetSort(LibrarySort sort) {
  sort_ = sort;
  Update();
}

void LibraryCatalogue::SetFilter(std::u16string_view filter) {
  filter_ = filter;
  words_ = Words(filter);
  Update();
}

int LibraryCatalogue::RowOf(std::u16string_view path) const {
  // Only shown rows are searched, so a book the filter hides gives -1 as well.
  for (std::size_t row = 0; row < shown_.size(); ++row)
    if (entries_[shown_[row]].book.path == path) return static_cast<int>(row);
  return -1;
}

// Equal books fall through to the title and then the path. Paths are unique among the entries, so
// no two tie and the order is the same after each sort.
bool LibraryCatalogue::Before(const Entry& a, const Entry& b) const {
  switch (sort_) {
    case LibrarySort::LastRead:
      if (a.book.lastRead != b.book.lastRead) return a.book.lastRead > b.book.lastRead;
      break;
    case LibrarySort::Title:
      break;
    case LibrarySort::Author:
      if (a.authorKey != b.authorKey) return a.authorKey < b.authorKey;
      break;
    case LibrarySort::Series:
      if (a.seriesKey != b.seriesKey) return a.seriesKey < b.seriesKey;
      // Numbers are compared by value, so volume 10 follows volume 9.
      if (const double x = SeriesNumber(a.book.metadata.seriesNumber),
          y = SeriesNumber(b.book.metadata.seriesNumber);
          x != y)
        return x < y;
      break;
  }
  if (a.titleKey != b.titleKey) return a.titleKey < b.titleKey;
  // Two books of one title stand in the order of their paths.
  return a.book.path < b.book.path;
}

void LibraryCatalogue::Update() {
  shown_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::u16string& haystack = entries_[i].haystack;
    // With no words all_of is true and every book is shown. A word may match inside a longer one,
    // as "keep" does in "keeper".
    if (std::all_of(words_.begin(), words_.end(), [&](const std::u16string& word) {
          return haystack.find(word) != std::u16string::npos;
        }))
      shown_.push_back(i);
  }
  std::sort(shown_.begin(), shown_.end(),
            [this](std::size_t a, std::size_t b) { return Before(entries_[a], entries_[b]); });
}

}  // namespace tovin
