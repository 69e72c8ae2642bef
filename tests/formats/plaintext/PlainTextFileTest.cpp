/*
 * Checks how PlainTextFile splits bytes into paragraphs, numbers character positions, picks an
 * encoding, finds headings and copes with bad or shrinking files. Read builds a text over bytes in
 * memory and ReadFromDisk builds one over a real file. The larger tests compare the index with
 * SplitByTheRules, a slow reference that looks at one byte at a time, and with Normalized, which
 * gives the text each paragraph should show. Random data comes from fixed seeds, so a failure
 * repeats.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/FileSource.h"
#include "core/LoadProgress.h"
#include "fakes/MemorySource.h"
#include "fakes/ScanWidths.h"
#include "fakes/TempDir.h"
#include "formats/plaintext/ParagraphDecoder.h"
#include "formats/plaintext/PlainTextFile.h"
#include "records/BookState.h"

namespace tovin {
namespace {

// The smallest sizes put block borders inside line ends: with blocks of 1 to 3 bytes, a CR LF CR
// LF always spans at least two.
constexpr int kBlockSizes[] = {1, 2, 3, 5, 16, 4096, 8192};

// The tests whose tables sweep the block sizes, at each width of the byte scans.
class PlainTextScanTest : public testing::ScanWidthTest {};
INSTANTIATE_TEST_SUITE_P(Widths, PlainTextScanTest, ::testing::ValuesIn(testing::kScanWidths),
                         testing::ScanWidthName);

// The text keeps a raw pointer to the file. Members are destroyed in reverse order, so file has to
// stay declared before text.
struct ReadText {
  std::unique_ptr<BufferedFile> file;
  std::unique_ptr<PlainTextFile> text;
};

ReadText Read(const std::string& bytes, int format, int codePage, int blockSize = 8192,
              HeadingSink* state = nullptr) {
  ReadText book{testing::MemoryFile(bytes, blockSize), nullptr};
  // A negative code page becomes encoding -1, which leaves the choice of encoding to
  // PlainTextFile.
  int encoding = codePage < 0 ? -1 : FindCodePage(codePage);
  book.text = std::make_unique<PlainTextFile>(
      TextFileSetup{book.file.get(), format, encoding, nullptr, state});
  return book;
}

std::vector<std::u16string> Texts(PlainTextFile& text) {
  std::vector<std::u16string> texts;
  for (int p = 0; p < text.ParagraphCount(0); ++p)
    texts.emplace_back(text.GetParagraph(0, p).Text());
  return texts;
}

// The paragraphs the rules give, byte by byte, as offsets and bytes.
struct Expected {
  std::uint32_t offset;
  std::string bytes;
};

// The reference for the index. It keeps the last four bytes in one number and tests it after each
// byte. In format 1, "a\nb\n\nc" does not end at the first LF, since 0A 62 is not 0A 20; the
// second of the two adjacent LFs makes 0A 0A and ends the paragraph. The bytes kept are "a\nb\n",
// which normalise to "a b".
std::vector<Expected> SplitByTheRules(const std::string& data, int format) {
  // Indexed by format: 0 ends at LF, 1 at LF and a space, 2 at CR, 3 at CR and a space. The double
  // line ends tested below end a paragraph in every format.
  const std::uint32_t masks[] = {0xFF, 0xFFFF, 0xFF, 0xFFFF};
  const std::uint32_t values[] = {0x0A, 0x0A20, 0x0D, 0x0D20};
  std::vector<Expected> out;
  std::uint32_t bits = 0;
  Expected current{0, {}};
  for (std::uint32_t i = 0; i < data.size(); ++i) {
    std::uint8_t e = static_cast<std::uint8_t>(data[i]);
    // The number is not cleared when a paragraph ends, so with three LFs in format 1 the second
    // and the third both complete a pair, and an empty paragraph lies between them.
    bits = (bits << 8) | e;
    bool ends = (bits & 0xFFFF) == 0x0A0A || bits == 0x0D0A0D0A || (bits & 0xFFFF) == 0x0D0D ||
                (bits & masks[format]) == values[format];
    // The byte that completes a line end is not stored, but the earlier bytes of a longer one stay
    // in the paragraph and are left to normalising.
    if (!ends && current.bytes.size() < 4096) {
      current.bytes.push_back(static_cast<char>(e));
      continue;
    }
    // At 4096 bytes the next byte closes the paragraph whatever it is, and becomes the first byte
    // of the next one at offset i. Otherwise the byte was a line end, and the next paragraph
    // starts behind it at i + 1.
    bool overflow = current.bytes.size() >= 4096;
    out.push_back(current);
    current = overflow ? Expected{i, std::string(1, static_cast<char>(e))} : Expected{i + 1, {}};
  }
  // The rest is stored even when empty, so an empty file has one paragraph and "a\n" has two.
  out.push_back(current);
  return out;
}

std::u16string Normalized(int encoding, const std::string& bytes) {
  std::u16string units(CountChars(encoding, bytes.data(), bytes.size()), u'\0');
  units.resize(ConvertToWide(encoding, bytes.data(), bytes.size(), units.data(), units.size()));
  // Normalising collapses or drops units and adds none, so the unit count is room enough.
  std::u16string out(units.size(), u'\0');
  out.resize(static_cast<std::size_t>(
      NormalizeWhiteSpace(units, out.data(), static_cast<int>(out.size()))));
  return out;
}

TEST_P(PlainTextScanTest, ParagraphRules) {
  struct Case {
    const char* name;
    std::string bytes;
    int format;
    std::vector<std::u16string> texts;
  };
  const Case cases[] = {
      {"LF per paragraph", "a\nb\n\nc", 0, {u"a", u"b", u"", u"c"}},
      {"indented: LF LF still ends", "a\nb\n\nc", 1, {u"a b", u"c"}},
      {"indented after CR LF", "x\r\n y", 1, {u"x", u"y"}},
      {"CR per paragraph", "a\rb\r\rc", 2, {u"a", u"b", u"", u"c"}},
      {"MAC indented", "a\rb\r c\r\rd", 3, {u"a b", u"c", u"d"}},
      {"CR CR ends in LF mode", "a\r\rb\nc", 0, {u"a", u"b", u"c"}},
      {"CR LF CR LF ends in CR-space mode", "a\r\nb\r\n\r\nc", 3, {u"a b", u"c"}},
      {"CR LF lines", "a\r\nb\r\n", 0, {u"a", u"b", u""}},
      {"a final terminator gives an empty paragraph", "a\n", 0, {u"a", u""}},
      {"no final terminator", "a\nb", 0, {u"a", u"b"}},
      {"white space and soft hyphens",
       "  a\t\t b \xAD c\xAD"
       "d\xAD  ",
       0,
       {u"a b cd"}},
      {"control characters are white space",
       "a\x01\x1F"
       "b\x7F",
       0,
       {u"a b\x7F"}},
      {"empty file", "", 0, {u""}},
  };
  for (const Case& c : cases) {
    for (int blockSize : kBlockSizes) {
      SCOPED_TRACE(std::string(c.name) + " block " + std::to_string(blockSize));
      // The code page is given, so encoding detection plays no part in these cases.
      ReadText book = Read(c.bytes, c.format, 1251, blockSize);
      EXPECT_EQ(Texts(*book.text), c.texts);
    }
  }
}

TEST(PlainTextFileTest, ParagraphsHoldAtMost4096Bytes) {
  ReadText book = Read(std::string(5000, 'a'), 0, 1251);
  ASSERT_EQ(book.text->ParagraphCount(0), 2);
  EXPECT_EQ(book.text->ParagraphBytes(0), 4096);
  EXPECT_EQ(book.text->ParagraphOffset(1), 4096u);
  // 5000 - 4096 leaves 904 bytes, and in this code page as many characters.
  EXPECT_EQ(book.text->ParagraphBytes(1), 904);
  EXPECT_EQ(book.text->ParagraphLength(0, 1), 904);

  // A full paragraph cannot take the byte that would have ended it: that byte begins the next.
  ReadText exact = Read(std::string(4096, 'a') + "\nb", 0, 1251);
  ASSERT_EQ(exact.text->ParagraphCount(0), 2);
  EXPECT_EQ(exact.text->ParagraphOffset(1), 4096u);
  // The two bytes are the LF and b. The LF at the front counts as a byte but vanishes from the
  // text as leading white space.
  EXPECT_EQ(exact.text->ParagraphBytes(1), 2);
  EXPECT_EQ(exact.text->GetParagraph(0, 1).Text(), u"b");
}

TEST(PlainTextFileTest, PositionsAndLengths) {
  ReadText book = Read("abc\n\nde\nfgh ij", 0, 1252);
  PlainTextFile& text = *book.text;
  ASSERT_EQ(text.ParagraphCount(0), 4);
  // Positions count normalised characters, and line ends take none. "abc", "", "de" and "fgh ij"
  // have 3, 0, 2 and 6, which gives these starts; the fifth value is the end of the text.
  // Paragraph numbers past the end give 11 and negative ones 0.
  const int starts[] = {0, 3, 3, 5, 11};
  for (int p = 0; p <= 4; ++p) EXPECT_EQ(text.ParagraphStart(0, p), starts[p]) << p;
  EXPECT_EQ(text.ParagraphStart(0, 99), 11);
  EXPECT_EQ(text.ParagraphStart(0, -1), 0);
  EXPECT_EQ(text.EndPosition(0), 11);
  // Position 3 is shared by the empty paragraph 1 and by paragraph 2, and belongs to the one with
  // text. The end position 11 gives the paragraph count, while positions outside the text give 0.
  const std::pair<int, int> at[] = {{0, 0},  {2, 0},  {3, 2},  {4, 2}, {5, 3},
                                    {10, 3}, {11, 4}, {12, 0}, {-1, 0}};
  for (auto [position, para] : at) EXPECT_EQ(text.ParagraphAt(0, position), para) << position;
  EXPECT_EQ(text.ParagraphLength(0, 1), 0);
  EXPECT_EQ(text.ParagraphLength(0, 4), 0);
  EXPECT_EQ(text.ParagraphLength(0, -1), 0);
  EXPECT_TRUE(text.GetParagraph(0, 1).IsEmpty());
  EXPECT_TRUE(text.GetParagraph(0, 4).IsEmpty());

  Paragraph last = text.GetParagraph(0, 3);
  EXPECT_EQ(last.Text(), u"fgh ij");
  EXPECT_EQ(last.firstIndent, 3);
  EXPECT_EQ(last.flags, 0);
  // One attribute for each character of "fgh ij".
  EXPECT_EQ(last.Attrs().size(), 6u);
  EXPECT_TRUE(last.Items().empty());
  EXPECT_EQ(text.BodyCount(), 1);
  EXPECT_EQ(text.BodyName(0), u"Main");
  EXPECT_FALSE(text.IsPicture());
}

TEST(PlainTextFileTest, EncodingsAndDetection) {
  ReadText utf8 = Read("\xEF\xBB\xBF\xD0\x9F\xD1\x80\xD0\xB8 \xF0\x9F\x98\x80", 0, -1);
  EXPECT_EQ(CodePageNumber(utf8.text->Encoding()), 65001);
  // The byte order mark stays in the text as U+FEFF.
  EXPECT_EQ(Texts(*utf8.text), (std::vector<std::u16string>{u"\uFEFFПри \U0001F600"}));

  ReadText cyrillic = Read(
      "\xcf\xf0\xe8\xe2\xe5\xf2, \xea\xe0\xea \xe4\xe5\xeb\xe0? "
      "\xcd\xee\xf0\xec\xe0\xeb\xfc\xed\xee, "
      "\xf1\xef\xe0\xf1\xe8\xe1\xee.",
      0, -1);
  // There is no byte order mark here, so the code page has to be found from the letters
  // themselves.
  EXPECT_EQ(CodePageNumber(cyrillic.text->Encoding()), 1251);
  EXPECT_EQ(Texts(*cyrillic.text)[0], u"Привет, как дела? Нормально, спасибо.");

  ReadText given = Read("\xcf\xf0\xe8", 0, 866);
  // A given code page wins over detection: the same three bytes would read as "При" in 1251.
  EXPECT_EQ(CodePageNumber(given.text->Encoding()), 866);
  EXPECT_EQ(Texts(*given.text)[0], u"╧Ёш");
}

// The index and the text agree with the byte-by-byte rules, and positions map back to their
// paragraphs.
void ExpectTheRules(const std::string& data, int codePage, int format, int blockSize,
                    bool compareText) {
  int encoding = FindCodePage(codePage);
  std::vector<Expected> expected = SplitByTheRules(data, format);
  ReadText book = Read(data, format, codePage, blockSize);
  PlainTextFile& text = *book.text;
  // The count has to agree first, because the loop below indexes expected by the text's own
  // paragraph numbers. A failed ASSERT leaves just this helper; the caller's loops go on.
  ASSERT_EQ(text.ParagraphCount(0), static_cast<int>(expected.size()));
  int chars = 0;
  // The last paragraph that had text. Position chars - 1 must lead back to it, however many empty
  // paragraphs follow it.
  int lastNonEmpty = -1;
  for (int p = 0; p < text.ParagraphCount(0); ++p) {
    const Expected& e = expected[static_cast<std::size_t>(p)];
    ASSERT_EQ(text.ParagraphOffset(p), e.offset) << p;
    ASSERT_EQ(text.ParagraphBytes(p), static_cast<int>(e.bytes.size())) << p;
    std::u16string normalized = Normalized(encoding, e.bytes);
    ASSERT_EQ(text.ParagraphStart(0, p), chars) << p;
    ASSERT_EQ(text.ParagraphLength(0, p), static_cast<int>(normalized.size())) << p;
    if (compareText) {
      ASSERT_EQ(text.GetParagraph(0, p).Text(), normalized) << p;
    }
    // A position inside a paragraph belongs to it; the start of one after empty ones, to it.
    if (!normalized.empty()) {
      if (lastNonEmpty >= 0) {
        ASSERT_EQ(text.ParagraphAt(0, chars - 1), lastNonEmpty) << p;
      }
      ASSERT_EQ(text.ParagraphAt(0, chars), p) << p;
      lastNonEmpty = p;
    }
    chars += static_cast<int>(normalized.size());
  }
  EXPECT_EQ(text.EndPosition(0), chars);
  // The end position lies behind every paragraph, so it gives the count rather than the last
  // index.
  EXPECT_EQ(text.ParagraphAt(0, chars), text.ParagraphCount(0));
}

// Random text full of line ends, spaces, soft hyphens, long lines and (for UTF-8) broken
// sequences: the index and the text agree with the byte-by-byte rules at every block size.
TEST_P(PlainTextScanTest, AgreesWithTheRulesOnRandomText) {
  std::mt19937 random(7);
  const std::string pieces[] = {"a",
                                "b",
                                " ",
                                "\n",
                                "\r",
                                "\t",
                                "\xAD",
                                "\xC2\xAD",
                                "\xD0\xB6",
                                "\xE2\x80\x94",
                                "\xF0\x9F\x98\x80",
                                "\x80",
                                "\xE2\x80",
                                "\xFF",
                                "\x00",
                                std::string(700, 'w'),
                                std::string(3000, 'x')};
  for (int codePage : {1251, 65001, 932}) {
    ASSERT_GE(FindCodePage(codePage), 0);
    for (int round = 0; round < 6; ++round) {
      std::string data;
      while (data.size() < 20000) {
        std::size_t pick = random() % std::size(pieces);
        // The two long pieces, 700 and 3000 bytes, are kept one time in eight, so that they do not
        // crowd out the short ones. Two of the longest in a row still pass the 4096-byte limit.
        if (pick >= std::size(pieces) - 2 && random() % 8 != 0) continue;
        data += pieces[pick];
      }
      for (int format = 0; format < 4; ++format) {
        for (int blockSize : {1, 7, 8192}) {
          SCOPED_TRACE("code page " + std::to_string(codePage) + " round " + std::to_string(round) +
                       " format " + std::to_string(format) + " block " + std::to_string(blockSize));
          // Offsets, byte counts, starts and lengths are compared at all three block sizes, the
          // decoded text at 8192 alone.
          ExpectTheRules(data, codePage, format, blockSize, blockSize == 8192);
        }
      }
    }
  }
}

// Text that is mostly line ends, in runs of every length and kind, with blanks and short words
// between them: runs of empty paragraphs are stored as runs and read back as the rules say.
TEST_P(PlainTextScanTest, AgreesWithTheRulesOnRunsOfLineEnds) {
  std::mt19937 random(11);
  const std::string pieces[] = {"\n", "\r", "\r\n", " ", "\n \n", "a", "\t"};
  for (int round = 0; round < 4; ++round) {
    std::string data;
    while (data.size() < 20000) {
      const std::string& piece = pieces[random() % std::size(pieces)];
      // About one pick in three is repeated 1 to 40 times, which makes the long runs; the others
      // come once.
      int repeat = random() % 3 == 0 ? 1 + static_cast<int>(random() % 40) : 1;
      for (int k = 0; k < repeat; ++k) data += piece;
    }
    for (int format = 0; format < 4; ++format) {
      for (int blockSize : {3, 8192}) {
        SCOPED_TRACE("round " + std::to_string(round) + " format " + std::to_string(format) +
                     " block " + std::to_string(blockSize));
        ExpectTheRules(data, 1251, format, blockSize, true);
      }
    }
  }
}

TEST(PlainTextFileTest, EmptyParagraphsCostAlmostNothing) {
  const int lineEnds = 4'000'000;
  ReadText book =
      Read(std::string(lineEnds, '\n') + "end\n" + std::string(lineEnds, '\n'), 0, 1251);
  PlainTextFile& text = *book.text;
  // The first run gives 4,000,000 empty paragraphs, "end" is one, the second run gives 4,000,000
  // more, and the last line end leaves a final empty one.
  ASSERT_EQ(text.ParagraphCount(0), 2 * lineEnds + 2);
  // More than eight million paragraphs have to fit in 256 KiB, so the index cannot hold even one
  // bit for each.
  EXPECT_LT(text.IndexBytes(), 256u * 1024);
  // The leading empty paragraphs take no positions, so position 0 already belongs to "end".
  EXPECT_EQ(text.ParagraphAt(0, 0), lineEnds);
  EXPECT_EQ(text.GetParagraph(0, lineEnds).Text(), u"end");
  EXPECT_EQ(text.ParagraphOffset(lineEnds + 1), static_cast<std::uint32_t>(lineEnds + 4));
  EXPECT_EQ(text.ParagraphOffset(2 * lineEnds + 1), static_cast<std::uint32_t>(2 * lineEnds + 4));
  EXPECT_EQ(text.ParagraphLength(0, 2 * lineEnds), 0);
}

TEST(PlainTextFileTest, ShortLinesBetweenEmptyOnesBecomeHeadings) {
  testing::ScopedSettings settings;
  BookState state = BookState::Load(u"/books/headings.txt");
  std::string text = std::string(30, 'T') + "\n\n" +  // 0: at the very start
                     "body\n\n" +                     // 2
                     std::string(89, 'h') + "\n\n" +  // 4: 89 characters
                     std::string(90, 'n') + "\n\n" +  // 6: 90 is too long
                     "  \t \n\n" +                    // 8: blank, not a heading
                     "last";                          // 10: the last never is
  // The headings reach the state while the text is being built, so its entries can be read right
  // after this call.
  ReadText book = Read(text, 0, 1252, 8192, &state);
  std::vector<int> headings;
  for (const ContentsEntry& entry : state.Entries()) {
    EXPECT_EQ(entry.titleCount, 1);
    // A heading is a title of one paragraph, and its place in the book is the start of that same
    // paragraph.
    EXPECT_EQ(entry.pos, (FilePos{entry.titleFirst, 0, 0}));
    headings.push_back(entry.titleFirst);
  }
  EXPECT_EQ(headings, (std::vector<int>{0, 2, 4}));
}

TEST(PlainTextFileTest, BadInputOpensInBoundedMemory) {
  struct Case {
    const char* name;
    std::string bytes;
    int paragraphs;
  };
  // The counts follow from the 4096-byte limit. 100000 bytes make 24 full paragraphs and a rest,
  // so 25; the line of z adds an empty one after its LF, so 26. The 10003 bytes of bad UTF-8 make
  // two full ones and a rest.
  const Case cases[] = {
      {"NULs", std::string(100000, '\0'), 25},
      {"a line of 100 000 bytes", std::string(100000, 'z') + "\n", 26},
      {"invalid UTF-8", "\xEF\xBB\xBF" + std::string(10000, '\xC3'), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadText book = Read(c.bytes, 0, -1);
    EXPECT_EQ(book.text->ParagraphCount(0), c.paragraphs);
    for (int p = 0; p < book.text->ParagraphCount(0); ++p)
      EXPECT_EQ(book.text->GetParagraph(0, p).Length(), book.text->ParagraphLength(0, p));
  }
}

}  // namespace
}  // namespace tovin

namespace tovin {
namespace {

// The same file read from disk, where it is mapped.
ReadText ReadFromDisk(const std::filesystem::path& path, int format, int codePage,
                      LoadProgress* progress = nullptr) {
  auto source = std::make_unique<FileSource>(path.u16string(), 8192);
  // This function returns a value, so a fatal ASSERT cannot be used here.
  EXPECT_TRUE(source->OpenFile());
  ReadText book{std::make_unique<BufferedFile>(std::move(source)), nullptr};
  book.text = std::make_unique<PlainTextFile>(
      TextFileSetup{book.file.get(), format, FindCodePage(codePage), progress, nullptr});
  return book;
}

void ExpectTheSameIndex(PlainTextFile& text, PlainTextFile& expected) {
  ASSERT_EQ(text.ParagraphCount(0), expected.ParagraphCount(0));
  // The loop goes one past the last paragraph, so the values at the end of the text are compared
  // as well.
  for (int p = 0; p <= expected.ParagraphCount(0); ++p) {
    ASSERT_EQ(text.ParagraphOffset(p), expected.ParagraphOffset(p)) << p;
    ASSERT_EQ(text.ParagraphBytes(p), expected.ParagraphBytes(p)) << p;
    ASSERT_EQ(text.ParagraphStart(0, p), expected.ParagraphStart(0, p)) << p;
  }
}

// Random text of many pieces, with paragraphs and sequences across their borders: the mapped
// file is indexed as the one read in blocks.
TEST(PlainTextFileTest, AMappedFileIsIndexedAsARead) {
  std::mt19937 random(5);
  const std::string pieces[] = {"word",         " ",    "\n",       "\r",
                                "\n   ",        "\xAD", "\xC2\xAD", "\xD0\xB6",
                                "\xE2\x80\x94", "\x80", "\xFF",     std::string(5000, 'w')};
  testing::TempDir dir;
  for (int codePage : {1251, 65001, 932}) {
    std::string data;
    while (data.size() < 150000) {
      std::size_t pick = random() % std::size(pieces);
      // The piece of 5000 bytes is kept one time in sixteen. It is longer than a paragraph may be,
      // so each one forces a split at the limit.
      if (pick == std::size(pieces) - 1 && random() % 16 != 0) continue;
      data += pieces[pick];
    }
    const std::filesystem::path path = dir.File("text-" + std::to_string(codePage));
    std::ofstream(path, std::ios::binary) << data;
    for (int format = 0; format < 4; ++format) {
      SCOPED_TRACE("code page " + std::to_string(codePage) + " format " + std::to_string(format));
      ReadText mapped = ReadFromDisk(path, format, codePage);
      ReadText read = Read(data, format, codePage);
      ExpectTheSameIndex(*mapped.text, *read.text);
    }
  }
}

// Cuts the file short when the index has come some way.
class CuttingProgress : public LoadProgress {
 public:
  CuttingProgress(std::filesystem::path path, std::uint32_t size)
      : path_(std::move(path)), size_(size) {}
  void Begin(std::uint32_t) override {}
  // Cuts the file from inside the indexing, at the first progress report above 0. cutAt keeps how
  // far the index had come and also marks the cut as done.
  void Update(std::uint32_t done) override {
    if (cutAt != 0) return;
    cutAt = done;
    EXPECT_EQ(::truncate(path_.c_str(), size_), 0);
  }
  std::uint32_t cutAt = 0;

 private:
  std::filesystem::path path_;
  std::uint32_t size_;
};

// A file cut short while it is indexed ends the text at its new end, or where the index stood
// when that lies behind; the reader goes on.
TEST(PlainTextFileTest, AFileCutShortWhileIndexedEndsAtTheCut) {
  std::mt19937 random(9);
  std::string data;
  while (data.size() < 100000) data += random() % 8 == 0 ? "\n" : "abc ";
  testing::TempDir dir;
  // 36864 and 32768 are multiples of 4096, 40000 and 49052 are not, and 100 lies close to the
  // start. All are below the 100000 bytes written.
  for (std::uint32_t size : {40000u, 36864u, 32768u, 49052u, 100u}) {
    SCOPED_TRACE(size);
    const std::filesystem::path path = dir.File("cut.txt");
    // The last round cut the file, so it is written in full again.
    std::ofstream(path, std::ios::binary) << data;
    CuttingProgress cutter(path, size);
    ReadText cut = ReadFromDisk(path, 0, 1251, &cutter);
    // Without a progress report the file would never have been cut, and the comparison would say
    // nothing about it.
    ASSERT_GT(cutter.cutAt, 0u);
    // Bytes indexed before the cut stay in the text. If the report came at 32768, a cut to 100
    // would still end the text at 32768, and a cut to 40000 would end it at 40000.
    ReadText expected = Read(data.substr(0, std::max(size, cutter.cutAt)), 0, 1251);
    ExpectTheSameIndex(*cut.text, *expected.text);
  }
}

}  // namespace
}  // namespace tovin
