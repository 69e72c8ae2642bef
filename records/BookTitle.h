#pragma once

#include <string>
#include <string_view>

namespace tovin {

class Document;

struct BookTitle {
  std::u16string title;
  std::u16string author;  // empty when the book does not say
};

// The title and author a book's description body shows: its "book-title:" and "author:" lines,
// or else its first two paragraphs (the form package metadata takes). Without a description the
// title is fileName without its folders and extension.
BookTitle DescribeBook(Document& document, std::u16string_view fileName);

}  // namespace tovin
