#pragma once

#include <string>
#include <string_view>

namespace tovin {

class Document;
class TextFile;
class TextFormatter;

// The language whose patterns hyphenate a book: the book's own (bookLanguage, as "ru" or
// "en-GB"), else the script most of sample's letters are written in (Cyrillic: "ru", Latin:
// "en"), else the user's locale ("de_DE").
std::string ChooseHyphenationLanguage(std::u16string_view bookLanguage, std::u16string_view sample,
                                      std::string_view locale);

// The language a book's metadata names (an EPUB's dc:language, a FictionBook's "lang"); empty
// when it names none.
std::u16string DeclaredLanguage(TextFile& book);

// The same for an open book: the language its metadata names (an EPUB's dc:language, a
// FictionBook's "lang"), else the script of the first paragraphs of its main body, read through
// the formatter that lays the book out.
std::string HyphenationLanguageOf(Document& document, TextFormatter& formatter,
                                  std::string_view locale);

}  // namespace tovin
