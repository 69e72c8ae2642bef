#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Paragraph.h"
#include "platform/UserFolders.h"

struct _HyphenDict;
struct UConverter;

namespace tovin {

// Hyphenation points from the pattern dictionaries office suites use (hyph_LANG.dic): every
// word, a run of letters, lower-cased and put into the dictionary's character set, gets a point
// wherever its patterns allow one and the dictionary's left and right minimums leave enough
// letters on either side.
class PatternHyphenator {
 public:
  // The installed dictionaries.
  static constexpr const char* kFolder = "/usr/share/hyphen";

  // The patterns for a language ("ru", "en", "de_CH": the exact name first, then its language
  // with any region, en_US first for English); nothing when none is installed. Dictionaries are
  // kept compiled in cacheFolder (LoadPatterns).
  static std::unique_ptr<PatternHyphenator> ForLanguage(
      std::string_view language, const std::filesystem::path& folder = kFolder,
      const std::filesystem::path& cacheFolder = CacheFolder());
  ~PatternHyphenator();
  PatternHyphenator(const PatternHyphenator&) = delete;
  PatternHyphenator& operator=(const PatternHyphenator&) = delete;

  // Sets the line-break bit on the attribute of every character a line may start with after a
  // hyphen. attrs is at least as long as text.
  void MarkHyphenationPoints(std::u16string_view text, std::span<Attr> attrs) const;
  // Once per working copy, as the built-in rule does (the kParaHyphenated flag).
  void MarkHyphenationPoints(Paragraph& paragraph) const;

  const std::filesystem::path& File() const { return file_; }

 private:
  PatternHyphenator(_HyphenDict* dict, UConverter* converter, std::filesystem::path file);
  void MarkWord(std::u16string_view word, std::span<Attr> attrs) const;
  // The points of a lower-cased word: the offsets of the characters that may start a line.
  std::vector<std::uint16_t> PointsOf(const std::u16string& lower) const;

  _HyphenDict* dict_;
  UConverter* converter_;
  std::filesystem::path file_;
  int leftMin_;
  int rightMin_;
  // A longer run of letters is no word of any language, and is cut where the width runs out:
  // the library would take memory by its length.
  static constexpr std::size_t kLongestWord = 256;
  // The points of words already seen: books repeat their words, and the patterns are slow to
  // apply. Emptied when it grows past kCachedWords.
  static constexpr std::size_t kCachedWords = 50000;
  mutable std::unordered_map<std::u16string, std::vector<std::uint16_t>> cache_;
  // Scratch buffers of one word.
  mutable std::vector<char> bytes_;
  mutable std::vector<std::int32_t> offsets_;
  mutable std::vector<char> hyphens_;
  mutable std::vector<std::int32_t> starts_;
  mutable std::u16string lower_;
};

}  // namespace tovin
