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
std::vector<std::uint8_t> MakeDictionary(std::vector<DicArticle> articles,
                                         const DicWriterOptions& options, std::string& error);

}  // namespace tovin
