#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "fakes/ZipBuilder.h"
#include "formats/archive/InflateStream.h"
#include "formats/archive/ZipDirectory.h"

namespace tovin {
namespace {

// A deflated text in memory that counts the compressed bytes asked of it.
struct PackedText {
  explicit PackedText(std::string text, int level = 6)
      : text(std::move(text)), packed(testing::Deflate(this->text, level)) {}
  PackedText(std::string text, std::string packed)
      : text(std::move(text)), packed(std::move(packed)) {}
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

// What a stream gives a reader that goes forwards in blocks to its end and then moves about.
struct Deliveries {
  std::vector<std::string> blocks;
  std::size_t fetched = 0;         // compressed bytes, on the way to the end
  std::vector<std::string> moves;  // where each lands and the block read there
};

Deliveries Deliver(PackedText& book, std::uint32_t size, InflateStream::Inflater inflater,
                   int block) {
  InflateStream stream(4096, book.Input(), 5000, inflater);
  stream.Start(book.packed.size(), size);
  Deliveries got;
  for (std::string piece; !(piece = book.Read(stream, block)).empty();)
    got.blocks.push_back(std::move(piece));
  got.fetched = book.fetched;
  for (std::uint32_t offset : {size / 4 * 3, size / 3, 1u, size / 2 + 7, size, 0u}) {
    stream.MoveTo(offset);
    got.moves.push_back(std::to_string(stream.Position()) + " " + book.Read(stream, block));
  }
  return got;
}

// The deflated members of an archive's bytes: their data and declared sizes.
std::vector<std::pair<std::string, std::uint32_t>> DeflatedMembers(const std::string& archive) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(archive.data());
  const std::size_t tail = std::min<std::size_t>(archive.size(), kZipEndSearch);
  std::optional<ZipEndRecord> end =
      FindZipEndRecord({bytes + archive.size() - tail, tail}, archive.size());
  if (end && end->zip64RecordOffset &&
      !ReadZip64EndRecord({bytes + *end->zip64RecordOffset, kZip64EndRecordSize}, *end))
    return {};
  if (!end) return {};
  auto entries =
      ParseZipDirectory({bytes + end->directoryOffset, end->directorySize}, end->directoryOffset);
  std::vector<std::pair<std::string, std::uint32_t>> members;
  for (const ZipDirectoryEntry& entry : entries.value_or(std::vector<ZipDirectoryEntry>{})) {
    std::optional<std::uint64_t> data =
        ZipDataOffset({bytes + entry.headerOffset, kZipLocalHeaderSize}, entry.headerOffset);
    if (entry.method == kZipDeflated && data)
      members.emplace_back(archive.substr(*data, entry.compressedSize),
                           static_cast<std::uint32_t>(entry.size));
  }
  return members;
}

// The fast inflater delivers what zlib's delivers, block for block, also where the data is cut
// off or damaged and where a move resumes from a checkpoint; on whole data it reads its input
// once.
TEST(InflateStreamTest, TheFastInflaterDeliversWhatZlibDelivers) {
  struct Stream {
    std::string name;
    std::string packed;
    std::uint32_t size;
  };
  std::vector<Stream> streams;
  for (const char* folder : {"zip", "epub"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(TOVIN_FIXTURES) / folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string archive{std::istreambuf_iterator<char>(in), {}};
      int k = 0;
      for (auto& [packed, size] : DeflatedMembers(archive))
        streams.push_back({entry.path().filename().string() + " " + std::to_string(++k),
                           std::move(packed), size});
    }
  }
  std::mt19937 random(11);
  std::string letters(300000, ' ');
  for (char& c : letters) c = static_cast<char>('a' + random() % 27);
  const std::string prose = testing::ProseText(3 << 20);
  for (int level : {0, 1, 9}) {
    streams.push_back({"prose at level " + std::to_string(level), testing::Deflate(prose, level),
                       static_cast<std::uint32_t>(prose.size())});
  }
  streams.push_back({"letters", testing::Deflate(letters), 300000});
  streams.push_back({"prose claimed shorter", testing::Deflate(prose), 1000000});
  ASSERT_GT(streams.size(), 12u);

  std::vector<Stream> damaged;
  for (const Stream& stream : streams) {
    damaged.push_back({stream.name + " cut in half",
                       stream.packed.substr(0, stream.packed.size() / 2), stream.size});
    for (unsigned seed : {1u, 2u}) {
      std::string bytes = stream.packed;
      std::mt19937 at(seed);
      for (int k = 0; k < 3; ++k) bytes[at() % bytes.size()] ^= static_cast<char>(1 << (at() % 8));
      damaged.push_back({stream.name + " flipped " + std::to_string(seed), bytes, stream.size});
    }
  }
  for (const Stream& stream : streams) {
    for (int block : {4096, 16384}) {
      SCOPED_TRACE(stream.name + " in blocks of " + std::to_string(block));
      PackedText fast({}, stream.packed);
      PackedText zlib({}, stream.packed);
      const Deliveries fastGot = Deliver(fast, stream.size, InflateStream::Inflater::kFast, block);
      const Deliveries zlibGot = Deliver(zlib, stream.size, InflateStream::Inflater::kZlib, block);
      EXPECT_EQ(fastGot.blocks, zlibGot.blocks);
      EXPECT_EQ(fastGot.moves, zlibGot.moves);
      EXPECT_LE(fastGot.fetched, stream.packed.size());
    }
  }
  // Damaged data reads as zlib reads it as far as zlib gets, and nearly always ends where zlib
  // ends it; the fast inflater takes a few more bytes of it for text only where it accepts the
  // codes of a block that zlib refuses.
  std::size_t same = 0;
  for (const Stream& stream : damaged) {
    SCOPED_TRACE(stream.name);
    PackedText fast({}, stream.packed);
    PackedText zlib({}, stream.packed);
    std::string fastText, zlibText;
    for (const std::string& piece :
         Deliver(fast, stream.size, InflateStream::Inflater::kFast, 4096).blocks)
      fastText += piece;
    for (const std::string& piece :
         Deliver(zlib, stream.size, InflateStream::Inflater::kZlib, 4096).blocks)
      zlibText += piece;
    EXPECT_EQ(fastText.substr(0, zlibText.size()), zlibText);
    same += fastText == zlibText;
  }
  EXPECT_GE(same, damaged.size() - damaged.size() / 50);
}

}  // namespace
}  // namespace tovin
