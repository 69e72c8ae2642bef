#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovin {

// One article of a dictionary being made: its headword and its text, whose first line begins
// with the headword (the part before two spaces is shown in bold).
struct DicArticle {
  std::u16string headword;
  std::u16string text;
};

// Where a dictionary being made takes its articles from: every headword at once, each text only
// while its block is made, so no more than one block's articles are held at a time.
class DicArticleSource {
 public:
  virtual ~DicArticleSource() = default;
  virtual std::size_t Count() const = 0;
  virtual const std::u16string& Headword(std::size_t article) const = 0;
  // The article's text; false, with error saying why, when it cannot be read.
  virtual bool Text(std::size_t article, std::u16string& text, std::string& error) = 0;
};

struct DicWriterOptions {
  std::uint32_t lcid = 0x0409;
  int codePage = 65001;
  std::uint32_t blockWords = 128;
};

// Makes the bytes of a dictionary file: the articles ordered by the sort keys of their
// headwords (as lookups make them), articles whose headwords have the same key merged into one
// in the order given, each block a zlib stream unless that would not be smaller. Articles with
// an empty key are left out. Gives nothing when no article is left, the code page is unknown or
// the options are out of range; error says why.
std::vector<std::uint8_t> MakeDictionary(DicArticleSource& articles,
                                         const DicWriterOptions& options, std::string& error);
// The same from articles held in memory.
std::vector<std::uint8_t> MakeDictionary(std::vector<DicArticle> articles,
                                         const DicWriterOptions& options, std::string& error);

}  // namespace tovin
