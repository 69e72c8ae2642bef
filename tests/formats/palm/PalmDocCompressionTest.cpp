/*
 * Checks Palm DOC decompression against streams written by hand and against the test writer's
 * compressor. Three views of a stream are compared: the bytes it gives, the length counted without
 * a buffer, and whether it was followed to its end. For a sound stream they agree; for a broken
 * one the count can exceed the output.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fakes/PackedBookWriter.h"
#include "formats/palm/PalmDocCompression.h"

namespace tovin {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The output grows up to the capacity, 4096 bytes unless a test sets less to make a stream run out
// of room.
std::string Decompress(const std::string& input, std::size_t capacity = 4096) {
  std::vector<std::uint8_t> out;
  DecompressPalmDoc(Bytes(input), capacity, out);
  return std::string(out.begin(), out.end());
}

// Whether the whole stream was followed within the room given.
bool Whole(const std::string& input, std::size_t capacity) {
  std::vector<std::uint8_t> room(capacity);
  bool whole = false;
  DecompressPalmDoc(Bytes(input), room, whole);
  return whole;
}

TEST(PalmDocCompressionTest, EveryKindOfCode) {
  struct Case {
    const char* name;
    std::string input;
    std::string output;
  };
  // A pair holds the distance above its lowest 3 bits and the length less 3 in them. So 0x18 is
  // distance 3, length 3; 0x11 is distance 2, length 4, copying bytes it has just written; 0x0F is
  // distance 1, length 10.
  const Case cases[] = {
      {"literals", std::string("a\0\x09\x7F", 4), std::string("a\0\x09\x7F", 4)},
      {"literal run", "\x03\x81\x01\xFFz", "\x81\x01\xFFz"},
      {"pair 0x80 0x18: 3 bytes from 3 back", "abc\x80\x18", "abcabc"},
      {"overlapping copy", "ab\x80\x11", "ababab"},
      {"longest copy", "x\x80\x0F", std::string(11, 'x')},
      {"space pair 0xE1", "\xE1", " a"},
      {"space pair of 0xC0", "\xC0", " @"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decompress(c.input), c.output);
    EXPECT_EQ(PalmDocLength(Bytes(c.input)), c.output.size());
    EXPECT_TRUE(Whole(c.input, c.output.size()));
  }
}

// A stream that cannot be followed ends the output where it stops making sense; nothing is
// read or written outside the buffers.
TEST(PalmDocCompressionTest, HostileStreamsEndTheOutput) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t capacity;
    std::string output;
    std::size_t counted;
  };
  // A copy that does not fit is dropped whole, while a run or a space pair is written as far as
  // there is room. The count goes by the codes alone: abcd and a copy of 10 count 14 though only 4
  // bytes come out. Literals are split before a c, which would otherwise be read as part of the
  // hex escape.
  const Case cases[] = {
      {"copy reaching before the start",
       "ab\x80\x18"
       "c",
       100, "ab", 6},
      {"copy with distance 0",
       std::string("ab\x80\x00"
                   "c",
                   5),
       100, "ab", 6},
      {"copy from an empty output", "\x87\xF8", 100, "", 3},
      {"pair without its second byte", "ab\x80", 100, "ab", 2},
      {"run cut by the record's end", "a\x05xy", 100, "axy", 3},
      {"copy past the capacity", "abcd\x80\x27", 8, "abcd", 14},
      {"literals past the capacity", "abcdef", 4, "abcd", 6},
      {"run past the capacity", "\x04wxyz", 2, "wx", 4},
      {"space filling the buffer", "abc\xE1", 4, "abc ", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decompress(c.input, c.capacity), c.output);
    EXPECT_EQ(PalmDocLength(Bytes(c.input)), c.counted);
    EXPECT_FALSE(Whole(c.input, c.capacity));
  }
}

// The test writer's compressor against the decompressor, on text with repeats, spaces, bytes
// that need runs, and random bytes.
TEST(PalmDocCompressionTest, CompressedRecordsComeBackWhole) {
  std::mt19937 random(7);
  std::string prose;
  const char* words[] = {"clock ", "the ",     "winding ", "\xf7\xe0\xf1\xfb ",
                         "Stop. ", "\x01\x02", "\n  "};
  while (prose.size() < 4096) prose += words[random() % 7];
  // Random bytes seldom repeat and are often above 0x7F.
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise.push_back(static_cast<char>(random()));
  for (const std::string& text :
       {prose.substr(0, 4096), noise, std::string(4096, ' '), std::string()}) {
    std::string packed = testing::CompressPalmDoc(text);
    EXPECT_EQ(Decompress(packed), text);
    EXPECT_EQ(PalmDocLength(Bytes(packed)), text.size());
  }
  // Coming back whole would not show that anything shrank, so repetitive prose must pack to less
  // than half its size.
  EXPECT_LT(testing::CompressPalmDoc(prose.substr(0, 4096)).size(), 2048u);
}

}  // namespace
}  // namespace tovin
