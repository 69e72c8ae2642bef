/*
 * Checks the parts a document is built from, starting with packed attributes, file positions,
 * paragraphs that share their data, and arrays whose elements stay in place in an arena. The array
 * tests work around the chunk border at 1024 elements and watch the arena's reserved size to see
 * whether memory is reused. The last test parses a small in-memory book twice through a reader
 * factory that fails the second time, and checks that the first result survives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

#include "core/Attr.h"
#include "core/Document.h"
#include "core/FilePos.h"
#include "core/Paragraph.h"
#include "core/SegmentedArray.h"
#include "core/TextFile.h"
#include "fakes/MemorySource.h"
#include "fakes/RecordingErrorSink.h"
#include "formats/TextFileFactory.h"

namespace tovin {
namespace {

TEST(AttrTest, SizeStepIsSignedSixBits) {
  // The low six bits hold the step in two's complement: 0x3F is 63 - 64 = -1 and 0x20 is 32 - 64 =
  // -32. The bold bit lies outside them and must not leak in.
  EXPECT_EQ(AttrSizeStep(0x003F | kAttrBold), -1);
  EXPECT_EQ(AttrSizeStep(0x0020), -32);
  EXPECT_EQ(AttrSizeStep(0x001F), 31);
  EXPECT_EQ(AttrSizeStep(AttrFromSizeStep(-3)), -3);
  EXPECT_EQ(AttrColour(0x3800), 7);
}

TEST(FilePosTest, OrderedByBodyThenParagraphThenOffset) {
  // The fields are written as paragraph, offset, body, but body is compared first, so {3, 0, -1}
  // sorts before {0, 2, 0}.
  std::vector<FilePos> positions = {{5, 0, 1}, {0, 9, 0}, {0, 2, 0}, {3, 0, -1}, {1, 0, 0}};
  std::sort(positions.begin(), positions.end());
  const std::vector<FilePos> expected = {{3, 0, -1}, {0, 2, 0}, {0, 9, 0}, {1, 0, 0}, {5, 0, 1}};
  EXPECT_EQ(positions, expected);
  EXPECT_NE((FilePos{1, 2, 3}), (FilePos{1, 2, 0}));
}

TEST(ParagraphTest, CopiesShareUntilOneChanges) {
  Paragraph empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.Attrs().empty());
  EXPECT_EQ(empty.flags, 0);

  Paragraph a(u"abc");
  ASSERT_EQ(a.Attrs().size(), 3u);
  Paragraph b = a;
  EXPECT_EQ(a.Text().data(), b.Text().data());
  // Asking for mutable attributes gives b data of its own, so the write must not reach a.
  b.MutableAttrs()[1] = kAttrBold;
  EXPECT_EQ(a.Attrs()[1], 0);
  EXPECT_EQ(b.Attrs()[1], kAttrBold);
  EXPECT_EQ(b.Text(), u"abc");

  Paragraph picture = Paragraph::Picture(u"cover");
  EXPECT_EQ(picture.Length(), 32);
  EXPECT_EQ(picture.flags, kParaPicture);
  ASSERT_EQ(picture.Items().size(), 1u);
  EXPECT_EQ(picture.Items()[0], (ParagraphItem{0, 32, u"cover"}));
}

struct Entry {
  int a;
  int b;
  int c;
};

TEST(SegmentedArrayTest, ElementsNeverMove) {
  Arena arena;
  SegmentedArray<Entry> array(arena);
  EXPECT_EQ(array.Count(), 0);
  std::vector<Entry*> placed;
  for (int i = 0; i < 5000; ++i) placed.push_back(array.Append({i, -i, i * 2}));
  EXPECT_EQ(array.Count(), 5000);
  // The indexes sit on both sides of the chunk borders at 1024 and 2048. The addresses returned by
  // Append must still hold after all later appends.
  for (int i : {0, 1023, 1024, 1025, 2047, 2048, 4999}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(&array[i], placed[static_cast<std::size_t>(i)]);
    EXPECT_EQ(array[i].a, i);
    EXPECT_EQ(array[i].c, i * 2);
  }
  // The chunks come from the arena: about 12 bytes per element.
  EXPECT_LT(arena.Reserved(), 5000u * sizeof(Entry) + 256 * 1024);
}

// An arena on large pages (taken when the system has them) holds its elements as one on small
// pages does, in runs of large pages, and also a block bigger than a run.
TEST(SegmentedArrayTest, AnArenaOnLargePagesHoldsTheSame) {
  Arena arena;
  arena.PreferLargePages();
  SegmentedArray<Entry> array(arena);
  const int count = 800000;  // more than two runs of 4 MB
  for (int i = 0; i < count; ++i) array.Append({i, -i, i * 2});
  // A run of 4 MB divided by 12 bytes is about 349525.3 elements, hence the two indexes near that
  // size.
  for (int i : {0, 1023, 1024, 349525, 349526, count - 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(array[i].a, i);
    EXPECT_EQ(array[i].b, -i);
  }
  constexpr std::size_t kLargePage = 2 * 1024 * 1024;
  EXPECT_EQ(arena.Reserved() % kLargePage, 0u);
  EXPECT_LT(arena.Reserved(), count * sizeof(Entry) + 4 * 1024 * 1024 + 1);
  auto* big = static_cast<char*>(arena.Allocate(9 * 1024 * 1024));
  big[0] = 1;
  // Touching the first and last byte shows that the whole block, larger than a 4 MB run, is
  // usable.
  big[9 * 1024 * 1024 - 1] = 2;
  EXPECT_EQ(big[0] + big[9 * 1024 * 1024 - 1], 3);
}

// Dropping the tail and appending again reuses the chunks it emptied, however often.
TEST(SegmentedArrayTest, TruncatedChunksAreReused) {
  Arena arena;
  SegmentedArray<Entry> array(arena);
  // 2100 elements fill two chunks of 1024 and put 52 in a third.
  for (int i = 0; i < 2100; ++i) array.Append({i, 0, 0});
  const std::size_t reserved = arena.Reserved();
  for (int round = 0; round < 100; ++round) {
    // The counts cut at a chunk border, inside a chunk, down to nothing, and not at all.
    for (int count : {2100, 2048, 1024, 1000, 0, 1}) {
      array.Truncate(count);
      ASSERT_EQ(array.Count(), count);
      for (int i = count; i < 2100; ++i) array.Append({i, round, 0});
      ASSERT_EQ(array.Count(), 2100);
    }
  }
  for (int i : {0, 999, 1023, 1024, 2047, 2048, 2099}) EXPECT_EQ(array[i].a, i);
  // After 600 rounds of dropping and refilling, the arena has reserved nothing more.
  EXPECT_EQ(arena.Reserved(), reserved);
  // Truncating to more than the current count changes nothing.
  array.Truncate(5000);
  EXPECT_EQ(array.Count(), 2100);
}

}  // namespace
}  // namespace tovin

namespace tovin {
namespace {

// A reader that runs out of memory on the second parse.
std::unique_ptr<TextFile> OutOfMemoryAfterOne(TextFileSetup setup) {
  // The counter outlives the test, and odd calls throw. The test makes two calls, so a repeated
  // run in the same process starts on an even count again.
  static int made = 0;
  if (made++ % 2 == 1) throw std::bad_alloc();
  return MakeTextFile(setup);
}

TEST(DocumentTest, ABookTooBigForTheMemoryLeftIsReportedAndTheOldTextStays) {
  testing::RecordingErrorSink errors;
  Document document(u"/books/huge.txt", testing::MemoryFile("one\ntwo\n", 8192),
                    &OutOfMemoryAfterOne, {});
  ASSERT_TRUE(document.Reparse(0, -1, nullptr));
  const unsigned generation = document.Generation();
  // The bad_alloc thrown by the factory must not escape Reparse: it becomes a false result and one
  // message.
  EXPECT_FALSE(document.Reparse(2, -1, nullptr));
  EXPECT_EQ(errors.messages,
            (std::vector<std::u16string>{u"Not enough memory to open '/books/huge.txt'"}));
  // The generation, the text and the format are all still those of the first parse; the format
  // stays 0 rather than the 2 that was asked for.
  EXPECT_EQ(document.Generation(), generation);
  EXPECT_EQ(document.Main().ParagraphCount(0), 3);
  EXPECT_EQ(document.Format(), 0);
}

}  // namespace
}  // namespace tovin
