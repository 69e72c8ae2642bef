/*
 * Turns dictionary sources in UTF-8 into DicArticle lists, either from a plain article file or
 * from a dictd index with its text. For dictd, the path is cut to a base name, the whole text is
 * loaded into memory, and one article is sliced out for each index line by its decoded offset and
 * length. Both readers append to the caller's vector and return false with error set on failure;
 * articles appended before a bad index line stay in the vector.
 */
#include "dict/DicSources.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr std::string_view kDictdDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Cuts one known extension, so "eng.index", "eng.dict" and "eng.dict.dz" give "eng". Other paths
// come back unchanged, which IsDictdDatabase relies on.
std::string DatabaseName(const std::string& path) {
  for (std::string_view extension : {".index", ".dict.dz", ".dict"})
    if (path.ends_with(extension)) return path.substr(0, path.size() - extension.size());
  return path;
}

// Takes the most significant digit first: "BA" is 1 * 64 + 0 = 64. Eight digits make 48 bits at
// most, so value cannot overflow.
bool DecodeNumber(std::string_view digits, std::uint64_t& value) {
  value = 0;
  if (digits.empty() || digits.size() > 8) return false;
  for (char c : digits) {
    const std::size_t digit = kDictdDigits.find(c);
    if (digit == std::string_view::npos) return false;
    value = value * 64 + digit;
  }
  return true;
}

// The whole decompressed text of NAME.dict.dz, or of NAME.dict.
bool ReadDictText(const std::string& name, std::string& text, std::string& error) {
  std::string path = name + ".dict.dz";
  if (!std::filesystem::exists(path)) path = name + ".dict";
  // gzopen also reads a file that is not compressed, as it is, so NAME.dict needs no path of its
  // own.
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) {
    error = path + ": cannot be opened";
    return false;
  }
  char chunk[1 << 16];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(got));
  // gzread gives 0 at the end and a negative number on an error, so the value that ended the loop
  // tells the two apart.
  const bool ok = got == 0;
  gzclose(file);
  if (!ok) error = path + ": damaged compressed data";
  return ok;
}

// Sets the headword off by two spaces: "cat /kat/" becomes "cat  /kat/". An article that does not
// begin with its headword gets it as a line of its own on top; other articles keep their first
// line.
std::string FirstLineApart(std::string_view headword, std::string article) {
  while (!article.empty() && (article.back() == '\n' || article.back() == '\r')) article.pop_back();
  if (article.starts_with(headword) && article.size() > headword.size() &&
      article[headword.size()] == ' ' && article.compare(headword.size(), 2, "  ") != 0)
    article = std::string(headword) + "  " + article.substr(headword.size() + 1);
  else if (!article.starts_with(headword))
    article = std::string(headword) + "\n" + article;
  return article;
}

}  // namespace

bool ReadArticleFile(const std::string& path, std::vector<DicArticle>& out, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be opened";
    return false;
  }
  std::string line;
  std::string article;
  auto finish = [&] {
    // Nothing gathered means a further empty line in a row, or one at the start of the file.
    if (article.empty()) return;
    article.pop_back();  // the last line's LF
    const std::size_t firstLine = article.find('\n');
    const std::string_view head = std::string_view(article).substr(0, firstLine);
    // Without two spaces apart is npos, and the whole first line is the headword.
    const std::size_t apart = head.find("  ");
    out.push_back({FromUtf8(head.substr(0, apart)), FromUtf8(article)});
    article.clear();
  };
  while (std::getline(file, line)) {
    // Must come before the empty test, or the empty lines of a CRLF file would not separate
    // articles.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      finish();
      continue;
    }
    article.append(line).append("\n");
  }
  // The last article need not be followed by an empty line.
  finish();
  return true;
}

bool ReadDictdDatabase(const std::string& path, std::vector<DicArticle>& out, std::string& error) {
  const std::string name = DatabaseName(path);
  const std::string indexPath = name + ".index";
  std::ifstream index(indexPath, std::ios::binary);
  if (!index) {
    error = indexPath + ": cannot be opened";
    return false;
  }
  std::string text;
  if (!ReadDictText(name, text, error)) return false;
  std::string line;
  for (std::size_t number = 1; std::getline(index, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t tab1 = line.find('\t');
    // A missing first tab makes tab2 npos as well, so the test on tab2 below covers both.
    const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    // The length ends at a third tab or at the end of the line; later fields are ignored.
    const std::size_t end = tab2 == std::string::npos ? tab2 : line.find('\t', tab2 + 1);
    if (tab2 == std::string::npos ||
        !DecodeNumber(std::string_view(line).substr(tab1 + 1, tab2 - tab1 - 1), offset) ||
        !DecodeNumber(std::string_view(line).substr(tab2 + 1, end - tab2 - 1), length)) {
      error = indexPath + ":" + std::to_string(number) +
              ": expected a headword, an offset and a length separated by tabs";
      return false;
    }
    // Testing offset first keeps the subtraction from wrapping. With 100 bytes of text and offset
    // 90, length 10 passes and 11 fails.
    if (offset > text.size() || length > text.size() - offset) {
      error = indexPath + ":" + std::to_string(number) + ": the article lies beyond the end of " +
              name + ".dict";
      return false;
    }
    const std::string_view headword = std::string_view(line).substr(0, tab1);
    if (headword.empty() || headword.starts_with("00-database-") ||
        headword.starts_with("00database"))
      continue;
    out.push_back({FromUtf8(headword), FromUtf8(FirstLineApart(headword, text.substr(offset, length)))});
  }
  return true;
}

bool IsDictdDatabase(const std::string& path) {
  const std::string name = DatabaseName(path);
  // A known extension is enough, without looking at the disk; only a bare name needs its index to
  // exist.
  return name != path || std::filesystem::exists(name + ".index");
}

}  // namespace tovin
