#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/LibraryStore.h"

namespace tovin {

enum class LibrarySort { LastRead, Title, Author, Series };

// The short name of a book's format the library shows: "FB2", "EPUB", "TXT", ...; "?" for a
// book that was never read as any.
std::u16string FormatLabel(int format);
// What the library names a book by: its title, else its file name.
std::u16string ShownTitle(const LibraryBook& book);
// Percent read, 0 for a book never opened.
int ShownProgress(const LibraryBook& book);
// The text compared with what the person types: lower case, without accents or other marks
// ("Émile Zola" and "emile zola" are one).
std::u16string FoldForSearch(std::u16string_view text);

// The books of the Library window, sorted and narrowed by a filter. The window asks it for the
// rows it shows; nothing here knows of widgets.
class LibraryCatalogue {
 public:
  void Set(std::vector<LibraryBook> books);
  // Adds the books, each replacing the one of its path; sorted and filtered once for them all.
  void Put(const std::vector<LibraryBook>& books);
  // Takes the books of these paths out; sorted and filtered once for them all.
  void Remove(const std::vector<std::u16string>& paths);

  void SetSort(LibrarySort sort);
  LibrarySort Sort() const { return sort_; }
  // Every word of the filter must be found in the title, the authors, the series or the file
  // name, whatever its case and accents; an empty filter shows every book.
  void SetFilter(std::u16string_view filter);
  const std::u16string& Filter() const { return filter_; }

  // The books shown, in order.
  std::size_t Count() const { return shown_.size(); }
  const LibraryBook& At(std::size_t row) const { return entries_[shown_[row]].book; }
  // The row showing the book, or -1.
  int RowOf(std::u16string_view path) const;
  std::size_t Total() const { return entries_.size(); }

 private:
  struct Entry {
    LibraryBook book;
    std::u16string haystack;  // folded title, authors, series and file name
    std::string titleKey;
    std::string authorKey;
    std::string seriesKey;
  };
  static Entry MakeEntry(const LibraryBook& book);
  void Update();
  bool Before(const Entry& a, const Entry& b) const;

  std::vector<Entry> entries_;
  std::unordered_map<std::u16string, std::size_t> byPath_;  // path -> index in entries_
  std::vector<std::size_t> shown_;
  std::vector<std::u16string> words_;
  std::u16string filter_;
  LibrarySort sort_ = LibrarySort::LastRead;
};

}  // namespace tovin
