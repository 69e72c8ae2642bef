#include <gtest/gtest.h>
#include <hyphen.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "fakes/TempDir.h"
#include "layout/CompiledPatterns.h"
#include "layout/PatternHyphenator.h"
#include "platform/LittleEndian.h"

namespace tovin {
namespace {

struct FreeDict {
  void operator()(HyphenDict* dict) const { hnj_hyphen_free(dict); }
};
using Dict = std::unique_ptr<HyphenDict, FreeDict>;

std::string Text(const char* text) { return text ? std::string("\"") + text + "\"" : "null"; }

// Every field of every level and state, so that two dictionaries compare as text (the library
// sets a state's replacement index and cut only when it has a replacement).
std::string Describe(const HyphenDict* dict) {
  std::string out;
  for (const HyphenDict* level = dict; level; level = level->nextlevel) {
    out += "level " + std::to_string(level->lhmin) + " " + std::to_string(level->rhmin) + " " +
           std::to_string(level->clhmin) + " " + std::to_string(level->crhmin) + " " + level->cset +
           " " + std::to_string(level->utf8) + " nohyphen";
    const char* entry = level->nohyphen;
    for (int k = 0; entry && k <= level->nohyphenl; ++k, entry += std::strlen(entry) + 1)
      out += " " + Text(entry);
    out += "\n";
    for (int s = 0; s < level->num_states; ++s) {
      const HyphenState& state = level->states[s];
      out += Text(state.match) + " " + Text(state.repl);
      if (state.repl)
        out += " " + std::to_string(state.replindex) + " " + std::to_string(state.replcut);
      out += " " + std::to_string(state.fallback_state) + ":";
      for (int t = 0; t < state.num_trans; ++t)
        out += " " + std::to_string(static_cast<unsigned char>(state.trans[t].ch)) + ">" +
               std::to_string(state.trans[t].new_state);
      out += "\n";
    }
  }
  return out;
}

std::string Fresh(const std::filesystem::path& file) {
  Dict dict(hnj_hyphen_load(file.c_str()));
  return dict ? Describe(dict.get()) : "none";
}

std::string Loaded(const std::filesystem::path& file, const std::filesystem::path& cache) {
  Dict dict(LoadPatterns(file, cache));
  return dict ? Describe(dict.get()) : "none";
}

// Two levels, a replacement, forbidden characters and minimums: every part of the format.
constexpr const char* kSmall =
    "UTF-8\nLEFTHYPHENMIN 2\nRIGHTHYPHENMIN 3\nCOMPOUNDLEFTHYPHENMIN 1\nNOHYPHEN -,',’\n"
    "1ba\nab1c\n2bc1\nzz1/z=z,1,2\nNEXTLEVEL\n1a1\nxy1\n";

// The compiled copy reads back as the library builds the dictionary from its text, for a
// small dictionary that uses every part of the format and for an installed one.
TEST(CompiledPatternsTest, TheCompiledCopyReadsBackAsTheTextBuildsIt) {
  testing::TempDir dir;
  std::ofstream(dir.File("hyph_zz.dic")) << kSmall;
  for (const std::filesystem::path& file :
       {dir.File("hyph_zz.dic"),
        std::filesystem::path(PatternHyphenator::kFolder) / "hyph_en_US.dic"}) {
    SCOPED_TRACE(file.string());
    const std::string expected = Fresh(file);
    ASSERT_NE(expected, "none");
    const std::filesystem::path cache = dir.File("cache");
    EXPECT_EQ(Loaded(file, cache), expected);  // built, and compiled
    ASSERT_TRUE(std::filesystem::exists(CompiledPatternsPath(file, cache)));
    EXPECT_EQ(Loaded(file, cache), expected);  // read back
  }
}

// A dictionary changed since it was compiled is built again; a copy damaged anywhere, cut
// short, or whose checksum was mended over damage (then only its structure can tell) is never
// trusted beyond what it can prove, and the dictionary still loads.
TEST(CompiledPatternsTest, ChangedDictionariesAndDamagedCopiesAreBuiltAgain) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.File("hyph_zz.dic");
  const std::filesystem::path cache = dir.File("cache");
  std::ofstream(file) << kSmall;
  const std::string before = Loaded(file, cache);
  std::ofstream(file, std::ios::app) << "qq1\n";
  ASSERT_NE(Fresh(file), before);
  EXPECT_EQ(Loaded(file, cache), Fresh(file));

  const std::filesystem::path compiled = CompiledPatternsPath(file, cache);
  const std::string good = testing::FileBytes(compiled);
  const std::string expected = Fresh(file);
  auto store = [&](std::string bytes, bool mendSum) {
    if (mendSum && bytes.size() >= 12) {
      auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
      WriteLe32(data + 8, static_cast<std::uint32_t>(
                              crc32_z(crc32(0, nullptr, 0), data + 12, bytes.size() - 12)));
    }
    std::ofstream(compiled, std::ios::binary | std::ios::trunc) << bytes;
  };
  for (std::size_t at = 0; at < good.size(); ++at) {
    SCOPED_TRACE(at);
    for (bool mendSum : {false, true}) {
      std::string damaged = good;
      damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
      store(damaged, mendSum);
      const std::string loaded = Loaded(file, cache);
      // Damage that leaves a consistent structure (a letter of a pattern, say) can only be
      // caught by the checksum.
      if (!mendSum)
        EXPECT_EQ(loaded, expected);
      else
        EXPECT_NE(loaded, "none");
    }
    store(good.substr(0, at), false);
    EXPECT_EQ(Loaded(file, cache), expected);
  }
  // Each failed read wrote the good copy back.
  EXPECT_EQ(testing::FileBytes(compiled), good);
}

TEST(CompiledPatternsTest, ACacheFolderThatCannotBeWrittenStillLoadsTheDictionary) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.File("hyph_zz.dic");
  std::ofstream(file) << kSmall;
  std::ofstream(dir.File("cache")) << "a file where the folder would be";
  EXPECT_EQ(Loaded(file, dir.File("cache")), Fresh(file));
  EXPECT_EQ(Loaded(dir.File("missing.dic"), dir.File("cache")), "none");
}

}  // namespace
}  // namespace tovin
