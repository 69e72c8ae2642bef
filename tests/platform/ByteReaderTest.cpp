/*
 * Reads fixed byte arrays through a reader whose position moves on with successful reads, so the
 * expected values depend on the order of the calls. Both byte orders come first, then the failed
 * state that a read or seek past the end leaves behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ByteReader.h"

namespace tovin {
namespace {

TEST(ByteReaderTest, ReadsBothByteOrders) {
  const std::vector<std::uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE,
                                           0xF0, 0x01, 0x02, 0x03, 0x04, 0x05};
  ByteReader reader(bytes);
  EXPECT_EQ(reader.Be32(), 0x12345678u);
  EXPECT_EQ(reader.Le32(), 0xF0DEBC9Au);
  EXPECT_EQ(reader.Be16(), 0x0102u);
  EXPECT_EQ(reader.Le16(), 0x0403u);
  EXPECT_EQ(reader.U8(), 0x05u);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(reader.Remaining(), 0u);
  // The first reader is used up, so a new one starts at byte 0.
  ByteReader wide(bytes);
  EXPECT_EQ(wide.Le64(), 0xF0DEBC9A78563412u);
}

// A short read gives 0, moves nothing, and every later read fails too, even one that would fit.
TEST(ByteReaderTest, TheFirstShortReadFailsForGood) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  ByteReader reader(bytes);
  EXPECT_EQ(reader.Be16(), 0x0102u);
  EXPECT_EQ(reader.Be32(), 0u);
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(reader.Offset(), 2u);
  EXPECT_EQ(reader.U8(), 0u);
  EXPECT_TRUE(reader.Bytes(1).empty());

  ByteReader runs(bytes);
  EXPECT_EQ(runs.Bytes(3).size(), 3u);
  EXPECT_TRUE(runs.Bytes(1).empty());
  EXPECT_TRUE(runs.Failed());

  ByteReader seeks(bytes);
  // Offset 3 equals the size: the end is a valid position, one past it is not.
  seeks.SeekTo(3);
  EXPECT_FALSE(seeks.Failed());
  seeks.SeekTo(4);
  EXPECT_TRUE(seeks.Failed());
}

}  // namespace
}  // namespace tovin
