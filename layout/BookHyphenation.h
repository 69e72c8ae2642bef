#pragma once

#include <memory>
#include <string>

#include "settings/DisplayOptions.h"

namespace tovin {

class Document;
class PatternHyphenator;
class TextFormatter;

// How a book's lines are hyphenated and spaced: gives the formatter the "Hyphenate" choice, the
// patterns of the book's language when it is 2 (the built-in rule when none are installed), the
// line spacing and the headings that begin pages. Keeps the patterns loaded while the language
// stays the same.
class BookHyphenation {
 public:
  BookHyphenation();
  ~BookHyphenation();

  void Apply(const DisplayOptions& options, Document& document, TextFormatter& formatter);
  // The language whose patterns are in use; empty with the built-in rule.
  const std::string& Language() const { return language_; }

 private:
  std::string language_;
  std::unique_ptr<PatternHyphenator> patterns_;
};

}  // namespace tovin
