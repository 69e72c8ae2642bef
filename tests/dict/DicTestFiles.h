/*
 * Turns a list of headwords into an opened dictionary for the tests: ArticlesFor makes the
 * articles, DictionaryBytes the file's bytes, and DicFiles writes and opens them.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dict/DicWriter.h"
#include "dict/OpenDictionary.h"
#include "fakes/TempDir.h"
#include "platform/Utf.h"

namespace tovin::testing {

// Articles from their headwords: "word  n.\nthe word's sense".
inline std::vector<DicArticle> ArticlesFor(const std::vector<std::u16string>& words) {
  std::vector<DicArticle> articles;
  for (const std::u16string& word : words)
    articles.push_back({word, word + u"  n.\nsense of " + word});
  return articles;
}

// The error text is dropped here; a test that needs the reason for a failure has to call
// MakeDictionary itself.
inline std::vector<std::uint8_t> DictionaryBytes(std::vector<DicArticle> articles,
                                                 DicWriterOptions options = {}) {
  std::string error;
  return MakeDictionary(std::move(articles), options, error);
}

// Dictionary files written into a temporary folder and opened as the reader opens them.
class DicFiles {
 public:
  std::string Write(const std::vector<std::uint8_t>& bytes, const std::string& name = "test.dic") {
    const std::string path = dir_.File(name).string();
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Uses the default name, so a second Open on the same object overwrites the first one's file.
  std::unique_ptr<DictionaryText> Open(const std::vector<std::uint8_t>& bytes) {
    std::u16string error;
    return OpenDictionary(FromUtf8(Write(bytes)), error);
  }
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
};

}  // namespace tovin::testing
