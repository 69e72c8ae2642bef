/*
 * Builds dictionaries from two kinds of source, a plain article file and a dictd index with its
 * text, then looks words up in the result. Lookup needs the file makedic writes, so that status is
 * asserted first. An answer gives a kind and a word number, counted from 0, followed by the
 * articles.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "fakes/TempDir.h"
#include "tools/ToolFixture.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::RunTool;

class DictionaryToolTest : public testing::ToolFixture {
 protected:
  // gzclose writes out what zlib still buffers, so the file is complete only after it.
  void WriteGzip(const std::string& name, const std::string& bytes) {
    gzFile file = gzopen(dir.File(name).c_str(), "wb");
    gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(file);
  }
};

TEST_F(DictionaryToolTest, ArticleFileBecomesADictionaryThatAnswersInflectedForms) {
  // A blank line ends an article, even one holding a lone \r. The words stop and Stop share one
  // key, so three articles make two words.
  const std::string source = Write("words.txt",
                                   "stop  verb\nto cease\n\n"
                                   "big  adj.\nlarge\n\r\n"
                                   "Stop  noun\na halt\n");
  const std::string out = dir.File("words.dic").string();
  auto made = RunTool({"makedic", source, out, "--block-words", "1"}, config.Path());
  ASSERT_EQ(0, made.status) << made.err;
  auto stopped = RunTool({"lookup", out, "stopped"}, config.Path());
  EXPECT_EQ(0, stopped.status) << stopped.err;
  // Both articles of the one key, in the order given; words sorted by key: big, stop.
  EXPECT_EQ("kind 1 word 1\nstop  verb\nto cease\nStop  noun\na halt\n", stopped.out);
  EXPECT_EQ("kind 1 word 0\nbig  adj.\nlarge\n",
            RunTool({"lookup", out, "bigger"}, config.Path()).out);
  // The dictionary has no zebra, which sorts after both words; the answer is kind 2 with the last
  // word, stop.
  EXPECT_EQ("kind 2 word 1\nstop  verb\nto cease\nStop  noun\na halt\n",
            RunTool({"lookup", out, "zebra"}, config.Path()).out);
}

TEST_F(DictionaryToolTest, DictdDatabaseWithCompressedText) {
  // The database's text after ten bytes of its own; offsets and lengths in base-64 digits.
  WriteGzip("en.dict.dz", "0123456789cat /kat/\nKatze\ncats /kats/\nKatzen\n\n");
  // In base-64 digits K is 10, Q 16, a 26 and U 20: cat takes 16 bytes from 10, and cats the 20
  // from 26 to the end at 46. The 00-database-info entry makes no word, so cat is number 0.
  Write("en.index", "00-database-info\tA\tB\ncat\tK\tQ\ncats\ta\tU\n");
  const std::string out = dir.File("en.dic").string();
  auto made = RunTool({"makedic", dir.File("en.index").string(), out}, config.Path());
  ASSERT_EQ(0, made.status) << made.err;
  EXPECT_EQ("kind 1 word 0\ncat  /kat/\nKatze\n",
            RunTool({"lookup", out, "cat"}, config.Path()).out);
  EXPECT_EQ("kind 1 word 1\ncats  /kats/\nKatzen\n",
            RunTool({"lookup", out, "cats"}, config.Path()).out);
}

TEST_F(DictionaryToolTest, MalformedSourcesStopWithoutAPartialFile) {
  Write("bad.dict", "cat\nKatze\n");
  const struct {
    std::string index;
    std::string message;
  } cases[] = {
      {"cat\tA\tJ\ncats A J\n", "bad.index:2: expected a headword, an offset and a length"},
      {"cat\tA\tJ\ncats\t!\tJ\n", "bad.index:2: expected a headword, an offset and a length"},
      {"cat\tA\tJ\ncats\tA\tZZ\n", "bad.index:2: the article lies beyond the end"},
  };
  const std::string out = dir.File("bad.dic").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    Write("bad.index", c.index);
    auto made = RunTool({"makedic", dir.File("bad.index").string(), out}, config.Path());
    EXPECT_EQ(1, made.status);
    EXPECT_NE(std::string::npos, made.err.find(c.message)) << made.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // Just bad.dict and bad.index may remain, so a temporary file left behind would be caught too.
  EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
}

TEST_F(DictionaryToolTest, LookupInWhatIsNoDictionary) {
  const std::string notDic = Write("not.dic", "DICx and more bytes than a header");
  auto result = RunTool({"lookup", notDic, "word"}, config.Path());
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("tovin: " + notDic + ": Invalid dictionary file\n", result.err);
  EXPECT_EQ(2, RunTool({"lookup", notDic}, config.Path()).status);
  EXPECT_EQ(2, RunTool({"makedic", notDic}, config.Path()).status);
}

}  // namespace
}  // namespace tovin
