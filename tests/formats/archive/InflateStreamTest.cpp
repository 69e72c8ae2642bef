#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "fakes/ZipBuilder.h"
#include "formats/archive/InflateStream.h"

namespace tovin {
namespace {

// A deflated text in memory that counts the compressed bytes asked of it.
struct PackedText {
  explicit PackedText(std::string text)
      : text(std::move(text)), packed(testing::Deflate(this->text)) {}
  InflateStream::Input Input() {
    return [this](std::uint64_t offset, std::uint8_t* buffer, int n) {
      if (offset >= packed.size()) return 0;
      int count = static_cast<int>(
          std::min<std::size_t>(static_cast<std::size_t>(n), packed.size() - offset));
      std::memcpy(buffer, packed.data() + offset, static_cast<std::size_t>(count));
      fetched += static_cast<std::size_t>(count);
      return count;
    };
  }
  std::string Read(InflateStream& stream, std::size_t n) {
    std::string out(n, '\0');
    int got = stream.Read(reinterpret_cast<std::uint8_t*>(out.data()), static_cast<int>(n));
    out.resize(static_cast<std::size_t>(got));
    return out;
  }
  std::string text;
  std::string packed;
  std::size_t fetched = 0;
};

TEST(InflateStreamTest, MovesBackResumeFromTheNearestCheckpoint) {
  PackedText book(testing::ProseText(6 << 20));
  InflateStream stream(16384, book.Input());
  stream.Start(static_cast<std::uint32_t>(book.packed.size()),
               static_cast<std::uint32_t>(book.text.size()));
  EXPECT_EQ(book.Read(stream, book.text.size()), book.text);
  EXPECT_GE(stream.CheckpointCount(), 4u);
  EXPECT_LE(stream.CheckpointCount(), 6u);

  // Paging backwards near the end inflates about a megabyte each time, not the whole text.
  for (std::uint32_t offset : {6000000u, 5900000u, 3100000u, 3099000u, 10u, 4200000u}) {
    SCOPED_TRACE(offset);
    book.fetched = 0;
    stream.MoveTo(offset);
    EXPECT_EQ(stream.Position(), offset);
    EXPECT_EQ(book.Read(stream, 20000), book.text.substr(offset, 20000));
    EXPECT_LT(book.fetched, book.packed.size() / 4);
  }
}

// Reads of every small size, with checkpoints due at every deflate block, stop at every state
// the inflater can be left in; the bytes must come out whole all the same.
TEST(InflateStreamTest, SmallReadsAndDenseCheckpointsLoseNothing) {
  // Letters at random compress poorly, so deflate blocks are short and many.
  std::mt19937 random(7);
  std::string letters(400000, ' ');
  for (char& c : letters) c = static_cast<char>('a' + random() % 27);
  PackedText book(letters);
  InflateStream stream(512, book.Input(), 1);
  stream.Start(static_cast<std::uint32_t>(book.packed.size()),
               static_cast<std::uint32_t>(book.text.size()));
  std::string all;
  for (std::size_t n = 1; all.size() < book.text.size(); n = n % 13 + 1) {
    std::string piece = book.Read(stream, n);
    if (piece.empty()) break;
    all += piece;
  }
  EXPECT_EQ(all, book.text);
  EXPECT_GT(stream.CheckpointCount(), 10u);
  for (std::uint32_t offset : {399000u, 123457u, 5u, 250001u}) {
    stream.MoveTo(offset);
    EXPECT_EQ(book.Read(stream, 700), book.text.substr(offset, 700)) << offset;
  }
}

TEST(InflateStreamTest, ClaimsBoundTheOutputAndTheCheckpoints) {
  PackedText zeros(std::string(8 << 20, '\0'));
  struct Case {
    std::uint32_t claimed;
    std::size_t delivered;
  } cases[] = {{1000, 1000}, {8 << 20, 8 << 20}, {0x7FFFFFFF, 8 << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claimed);
    InflateStream stream(8192, zeros.Input());
    stream.Start(static_cast<std::uint32_t>(zeros.packed.size()), c.claimed);
    std::size_t total = 0;
    std::vector<std::uint8_t> block(1 << 20);
    while (int n = stream.Read(block.data(), static_cast<int>(block.size())))
      total += static_cast<std::size_t>(n);
    EXPECT_EQ(total, c.delivered);
    EXPECT_LE(stream.CheckpointCount(), static_cast<std::size_t>(InflateStream::kMaxCheckpoints));
  }
}

TEST(InflateStreamTest, DamagedDataEndsTheStreamThere) {
  PackedText book(testing::ProseText(200000));
  book.packed.resize(book.packed.size() / 2);
  InflateStream cut(16384, book.Input());
  cut.Start(static_cast<std::uint32_t>(book.packed.size()),
            static_cast<std::uint32_t>(book.text.size()));
  std::string got = book.Read(cut, book.text.size());
  EXPECT_LT(got.size(), book.text.size());
  EXPECT_EQ(got, book.text.substr(0, got.size()));

  std::fill(book.packed.begin() + 100, book.packed.end(), '\xFF');
  InflateStream garbage(16384, book.Input());
  garbage.Start(static_cast<std::uint32_t>(book.packed.size()),
                static_cast<std::uint32_t>(book.text.size()));
  EXPECT_LT(book.Read(garbage, book.text.size()).size(), book.text.size());
  EXPECT_EQ(book.Read(garbage, 100), "");
}

}  // namespace
}  // namespace tovin
