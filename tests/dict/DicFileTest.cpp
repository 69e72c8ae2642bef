/*
 * Dictionary files are built in memory, damaged at chosen offsets and opened again, to show which
 * faults refuse the whole file and which cost only one block. The helpers below work out where
 * header fields, index records and blocks lie, so a test can overwrite a single number. Sound
 * files are checked through two views that must agree: DicFile, by word, and the paragraph text,
 * by line, where each article is followed by an empty line.
 */
#include <gtest/gtest.h>

#include <functional>

#include "dict/DicFile.h"
#include "platform/LittleEndian.h"
#include "tests/dict/DicTestFiles.h"

namespace tovin {
namespace {

using testing::ArticlesFor;
using testing::DictionaryBytes;
using Bytes = std::vector<std::uint8_t>;

// Three words, one block each: short articles are stored as they are, the long one of "beta"
// packed.
Bytes ThreeBlocks() {
  // The tests address beta as word 1 and block 1 although it is appended last, so they rely on the
  // writer putting the words in order.
  std::vector<DicArticle> articles = ArticlesFor({u"alpha", u"gamma"});
  std::u16string longArticle = u"beta  n.";
  // Forty equal lines compress well, which is what makes this block packed.
  for (int i = 0; i < 40; ++i) longArticle += u"\nthe second letter";
  articles.push_back({u"beta", longArticle});
  DicWriterOptions options;
  options.blockWords = 1;
  return DictionaryBytes(articles, options);
}

// The header is 20 bytes: magic, locale number, word count, code page and, at 16, the offset of
// the index.
std::uint32_t IndexOffset(const Bytes& bytes) { return ReadLe32(bytes.data() + 16); }
// Field f (0 unpacked, 1 stored, 2 key length, 3 words, 4 text lines) of block k.
std::uint8_t* BlockField(Bytes& bytes, int k, int f) {
  // A block count of 4 bytes comes before the records, each of five 4-byte fields. Field 1 of
  // block 1 is thus at index + 4 + 20 + 4 = index + 28. The pointer is valid only until the vector
  // is resized.
  return bytes.data() + IndexOffset(bytes) + 4 + 20 * k + 4 * f;
}
std::uint32_t BlockStart(const Bytes& bytes, int k) {
  // Blocks follow the 20-byte header without gaps, so the start of a block is 20 plus the stored
  // sizes (field 1) of those before it.
  std::uint32_t offset = 20;
  for (int i = 0; i < k; ++i)
    offset += ReadLe32(bytes.data() + IndexOffset(bytes) + 4 + 20 * i + 4);
  return offset;
}

TEST(DicFileTest, ArticlesAreLinesWithABoldHeadwordAndAnEmptyLineAfter) {
  testing::DicFiles files;
  DicWriterOptions options;
  // With two words to a block, apple and pear share the first and zoo is alone in the second, so
  // the line numbers run across a block border.
  options.blockWords = 2;
  auto text = files.Open(DictionaryBytes(
      {{u"apple", u"apple  noun\nfruit"}, {u"pear", u"pear\n  sweet\n\ntree"}, {u"zoo", u"zoo"}},
      options));
  ASSERT_TRUE(text);
  DicFile& dic = text->Dictionary();
  ASSERT_EQ(3u, dic.WordCount());
  // apple 3 lines, pear 5, zoo 2.
  EXPECT_EQ(10, text->ParagraphCount(0));
  EXPECT_EQ(10, text->EndPosition(0));
  // Leading spaces come back as no-break spaces, and the empty line inside pear is kept beside the
  // one added after it.
  const std::vector<std::u16string> lines = {
      u"apple  noun", u"fruit", u"", u"pear", u"\u00A0\u00A0sweet", u"", u"tree", u"", u"zoo", u""};
  for (int line = 0; line < 10; ++line) {
    SCOPED_TRACE(line);
    const Paragraph paragraph = text->GetParagraph(0, line);
    EXPECT_EQ(ToUtf8(lines[line]), ToUtf8(std::u16string(paragraph.Text())));
    EXPECT_EQ(paragraph.Length(), text->ParagraphLength(0, line));
    EXPECT_EQ(line, text->ParagraphStart(0, line));
  }
  const Paragraph first = text->GetParagraph(0, 0);
  // Bold ends at the two spaces after the headword, here after the 5 letters of apple.
  for (int i = 0; i < first.Length(); ++i) EXPECT_EQ(i < 5 ? kAttrBold : 0, first.Attrs()[i]) << i;
  const Paragraph whole = text->GetParagraph(0, 3);  // no two spaces: bold throughout
  EXPECT_EQ(kAttrBold, whole.Attrs()[3]);
  EXPECT_TRUE(text->GetParagraph(0, 10).IsEmpty());
  EXPECT_EQ((std::vector<std::uint32_t>{0, 3, 8}),
            (std::vector<std::uint32_t>{dic.FirstLine(0), dic.FirstLine(1), dic.FirstLine(2)}));
  EXPECT_EQ((std::vector<std::uint32_t>{0, 0, 0, 1, 1, 1, 1, 1, 2, 2}), [&] {
    std::vector<std::uint32_t> words;
    for (std::uint32_t line = 0; line < 10; ++line) words.push_back(dic.WordAtLine(line));
    return words;
  }());
  // Past the end both lookups answer 0, which is also a valid answer for the first word.
  EXPECT_EQ(0u, dic.FirstLine(3));
  EXPECT_EQ(0u, dic.WordAtLine(10));
  FilePos pos;
  // The anchor is found despite its capital and leads to the first line of the article.
  ASSERT_TRUE(text->FindAnchor(u"Pear", pos));
  EXPECT_EQ((FilePos{3, 0, 0}), pos);
}

TEST(DicFileTest, StoredAndPackedBlocksBothRead) {
  Bytes bytes = ThreeBlocks();
  // Equal sizes mark a block stored as it is, a smaller stored size a packed one. Both kinds must
  // be present for the rest to mean anything.
  ASSERT_EQ(ReadLe32(BlockField(bytes, 0, 0)), ReadLe32(BlockField(bytes, 0, 1)));
  ASSERT_LT(ReadLe32(BlockField(bytes, 1, 1)), ReadLe32(BlockField(bytes, 1, 0)));
  testing::DicFiles files;
  auto text = files.Open(bytes);
  ASSERT_TRUE(text);
  DicFile& dic = text->Dictionary();
  EXPECT_EQ(u"alpha  n.\nsense of alpha", dic.ArticleText(0));
  const std::u16string packed = dic.ArticleText(1);
  EXPECT_EQ(40, std::count(packed.begin(), packed.end(), u'\n'));
  EXPECT_EQ(u"gamma  n.\nsense of gamma", dic.ArticleText(2));
  EXPECT_EQ(u"", dic.ArticleText(3));
}

TEST(DicFileTest, DamagedHeadersAndIndexesAreInvalidFiles) {
  // Each case breaks one number or length in a fresh copy. The huge values would wrap round in
  // 32-bit sums, so a check that only adds and compares could let them through. The cut at 30
  // bytes ends inside the second index record, which spans bytes 24 to 43 of the index.
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"short", [](Bytes& b) { b.resize(3); }},
      {"magic", [](Bytes& b) { b[3] = 'x'; }},
      {"lcid 0", [](Bytes& b) { WriteLe32(b.data() + 4, 0); }},
      {"words 0", [](Bytes& b) { WriteLe32(b.data() + 8, 0); }},
      {"code page 0", [](Bytes& b) { WriteLe32(b.data() + 12, 0); }},
      {"index 0", [](Bytes& b) { WriteLe32(b.data() + 16, 0); }},
      {"index past the end", [](Bytes& b) { WriteLe32(b.data() + 16, b.size() + 10); }},
      {"no blocks", [](Bytes& b) { WriteLe32(b.data() + IndexOffset(b), 0); }},
      {"2^32-1 blocks", [](Bytes& b) { WriteLe32(b.data() + IndexOffset(b), 0xFFFFFFFF); }},
      {"more blocks than words", [](Bytes& b) { WriteLe32(b.data() + IndexOffset(b), 4); }},
      {"unpacked 0", [](Bytes& b) { WriteLe32(BlockField(b, 0, 0), 0); }},
      {"unpacked 2^32-1", [](Bytes& b) { WriteLe32(BlockField(b, 1, 0), 0xFFFFFFFF); }},
      {"stored 2^32-1", [](Bytes& b) { WriteLe32(BlockField(b, 1, 1), 0xFFFFFFFF); }},
      {"key 2^32-1", [](Bytes& b) { WriteLe32(BlockField(b, 2, 2), 0xFFFFFFFF); }},
      {"words 2^32-1", [](Bytes& b) { WriteLe32(BlockField(b, 0, 3), 0xFFFFFFFF); }},
      {"text lines 0", [](Bytes& b) { WriteLe32(BlockField(b, 2, 4), 0); }},
      {"words do not add up", [](Bytes& b) { WriteLe32(b.data() + 8, 4); }},
      {"cut in the keys", [](Bytes& b) { b.resize(b.size() - 1); }},
      {"cut in the index", [](Bytes& b) { b.resize(IndexOffset(b) + 30); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = ThreeBlocks();
    c.damage(bytes);
    testing::DicFiles files;
    const std::string path = files.Write(bytes);
    std::u16string error;
    // The caller gets no dictionary and one message for every kind of damage, with the path in
    // front.
    EXPECT_FALSE(OpenDictionary(FromUtf8(path), error));
    EXPECT_EQ(path + ": Invalid dictionary file", ToUtf8(error));
  }
}

TEST(DicFileTest, ABlockThatDoesNotAddUpFailsOnlyItsRequests) {
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"packed bytes damaged", [](Bytes& b) { b[BlockStart(b, 1) + 5] ^= 0x55; }},
      {"inflates to another size",
       [](Bytes& b) { WriteLe32(BlockField(b, 1, 0), ReadLe32(BlockField(b, 1, 0)) + 1); }},
      {"lines do not add up",
       [](Bytes& b) { WriteLe32(BlockField(b, 1, 4), ReadLe32(BlockField(b, 1, 4)) + 1); }},
      {"two words claimed",
       [](Bytes& b) {
         WriteLe32(BlockField(b, 1, 3), 2);
         WriteLe32(BlockField(b, 2, 3), 0xFFFFFFFF);  // the total stays right modulo 2^32
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = ThreeBlocks();
    c.damage(bytes);
    testing::DicFiles files;
    auto text = files.Open(bytes);
    if (!text) continue;  // refused as a whole is as good
    DicFile& dic = text->Dictionary();
    // Beta is alone in block 1, so all its requests come back empty.
    EXPECT_EQ(u"", dic.ArticleText(1));
    EXPECT_EQ(0u, dic.FirstLine(1));
    EXPECT_FALSE(dic.Lookup(u"beta").found);
    EXPECT_TRUE(text->GetParagraph(0, 3).IsEmpty());
    // The block before it must still read normally.
    EXPECT_EQ(u"alpha  n.\nsense of alpha", dic.ArticleText(0));
  }
}

TEST(DicFileTest, AnArticleWithoutItsZeroByteFailsItsBlock) {
  Bytes bytes = ThreeBlocks();
  // Block 0 is stored unpacked, so its last stored byte is the zero that ends the article of
  // alpha.
  const std::uint32_t end = BlockStart(bytes, 0) + ReadLe32(BlockField(bytes, 0, 1));
  bytes[end - 1] = 'x';
  testing::DicFiles files;
  auto text = files.Open(bytes);
  ASSERT_TRUE(text);
  EXPECT_EQ(u"", text->Dictionary().ArticleText(0));
  EXPECT_EQ(u"gamma  n.\nsense of gamma", text->Dictionary().ArticleText(2));
}

TEST(DicFileTest, KeysOutOfOrderGiveSomeArticleAndNoFault) {
  Bytes bytes = ThreeBlocks();
  // The keys begin after the block count and three 20-byte records, 4 + 60 bytes into the index.
  // Reversing everything from there spoils their order as well as the spelling.
  const std::uint32_t keys = IndexOffset(bytes) + 4 + 60;
  std::reverse(bytes.begin() + keys, bytes.end());
  testing::DicFiles files;
  auto text = files.Open(bytes);
  if (!text) return;
  for (const char16_t* word : {u"alpha", u"beta", u"gamma", u"omega", u"a"}) {
    const DicMatch match = text->Dictionary().Lookup(word);
    // Whatever a search over such keys finds, the word number must stay within the three words,
    // for absent words too.
    EXPECT_LT(match.word, 3u);
  }
}

TEST(DicFileTest, AFileThatDoesNotOpenSaysWhy) {
  testing::DicFiles files;
  std::u16string error;
  const std::string missing = files.Dir().File("missing.dic").string();
  EXPECT_FALSE(OpenDictionary(FromUtf8(missing), error));
  EXPECT_EQ(missing + ": No such file or directory", ToUtf8(error));
  // A directory exists but cannot be read as a file, so its message differs from that for a
  // missing path.
  EXPECT_FALSE(OpenDictionary(FromUtf8(files.Dir().Path().string()), error));
  EXPECT_EQ(files.Dir().Path().string() + ": Is a directory", ToUtf8(error));
}

}  // namespace
}  // namespace tovin
