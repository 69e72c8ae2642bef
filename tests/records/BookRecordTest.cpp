/*
 * Checks the text forms in which book records, bookmarks and positions are stored, and the
 * escaping that lets names and texts pass through them. Parsing is tried with complete, short and
 * malformed input, and formatting is compared with the exact stored text.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "records/BookRecord.h"

namespace tovin {
namespace {

TEST(BookRecordTest, NamesAndLinesEscapeTheirSpecialCharacters) {
  // An escape is a percent sign and four hex digits of the code unit, so '/' becomes %002F. The
  // percent sign is escaped too, or a name containing one could not be read back.
  EXPECT_EQ(EscapeName(u"50% off/a\\b, часть 1.txt"), u"50%0025 off%002Fa%005Cb, часть 1.txt");
  EXPECT_EQ(EscapeLine(u"100%\r\nnext\n"), u"100%0025%000D%000Anext%000A");
  EXPECT_EQ(EscapeLine(u"a/b\\c"), u"a/b\\c");

  struct Case {
    std::u16string_view stored;
    std::u16string_view name;
  };
  const Case cases[] = {
      {u"50%0025 off", u"50% off"},
      {u"%002f%005c", u"/\\"},
      {u"%0000x", u" x"},     // a zero code unit would end the name: it becomes a space
      {u"%00G1", u"\x0001"},  // a character that is no hex digit counts as 0
      {u"abc%004", u"abc"},   // too short: the rest is dropped
      {u"%", u""},
      {u"%042F", u"\x042F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored.begin(), c.stored.end()));
    EXPECT_EQ(UnescapeName(c.stored), c.name);
  }
  // The name holds text that looks like an escape, a long run of letters and a surrogate pair,
  // whose two code units have to survive separately.
  std::u16string awkward = u"%%41/\\" + std::u16string(3000, u'ж') + u"\xD83D\xDE00,";
  EXPECT_EQ(UnescapeName(EscapeName(awkward)), awkward);
}

TEST(BookRecordTest, BookRecordsNeedFourNumbers) {
  std::optional<BookRecord> record = BookRecord::Parse(u"4,-1,3000000000,30000000,/b/x, y.fb2");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->format, 4);
  EXPECT_EQ(record->encoding, -1);
  // The third number is the low half of the stamp and the fourth the high half. 3000000000 does
  // not fit a signed 32-bit integer, so the halves are unsigned.
  EXPECT_EQ(record->stamp, (std::uint64_t{30000000} << 32) | 3000000000u);
  // The path is all that follows the fourth comma, so its own comma stays.
  EXPECT_EQ(record->path, u"/b/x, y.fb2");
  EXPECT_EQ(record->Format(), u"4,-1,3000000000,30000000,/b/x, y.fb2");

  EXPECT_EQ(BookRecord::Parse(u"1,2,3,4")->path, u"");
  EXPECT_FALSE(BookRecord::Parse(u"1,2,3"));
  EXPECT_FALSE(BookRecord::Parse(u"1,x,3,4,/p"));
  EXPECT_FALSE(BookRecord::Parse(u""));
}

TEST(BookRecordTest, BookmarksReadInTheirThreeAndTwoNumberForms) {
  struct Case {
    std::u16string_view data;
    bool parses;
    FilePos pos;
    std::u16string_view text;
  };
  // A third field counts as the body only if it is a number up to the next comma. In "10,5,3
  // little pigs" it is not, so it becomes the text and the body is 0.
  const Case cases[] = {
      {u"10,5,0,3 little pigs", true, {10, 5, 0}, u"3 little pigs"},
      {u"10,5,3 little pigs", true, {10, 5, 0}, u"3 little pigs"},
      {u"10,5,2,", true, {10, 5, 2}, u""},
      {u"1,2,3,a,b\r\nc", true, {1, 2, 3}, u"a,b\r\nc"},
      {u"-1, 7,+2,x", true, {-1, 7, 2}, u"x"},
      {u"10,5,", false, {}, u""},  // the two-number form needs a text
      {u"10,5", false, {}, u""},
      {u"ten,5,0,x", false, {}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.data.begin(), c.data.end()));
    std::optional<StoredBookmark> bookmark = StoredBookmark::Parse(c.data);
    ASSERT_EQ(bookmark.has_value(), c.parses);
    if (!bookmark) continue;
    EXPECT_EQ(bookmark->pos, c.pos);
    EXPECT_EQ(bookmark->text, c.text);
  }
  // Writing the body even when it is 0 keeps a text that begins with a digit from being taken for
  // a number.
  EXPECT_EQ((StoredBookmark{{10, 5, 0}, u"3 little pigs"}.Format()), u"10,5,0,3 little pigs");
  EXPECT_EQ((StoredBookmark{{4, 0, 1}, u""}.Format()), u"4,0,1,");
}

TEST(BookRecordTest, PositionsNeedTwoOfThreeNumbers) {
  EXPECT_EQ(ParsePosition(u"7,12"), (FilePos{7, 12, 0}));
  EXPECT_EQ(ParsePosition(u"7,12,3"), (FilePos{7, 12, 3}));
  // An unreadable third number falls back to body 0, while the first two are required.
  EXPECT_EQ(ParsePosition(u"7,12,x"), (FilePos{7, 12, 0}));
  EXPECT_FALSE(ParsePosition(u"7"));
  EXPECT_FALSE(ParsePosition(u"7,"));
  EXPECT_EQ(FormatPosition({7, 12, -1}), u"7,12,-1");
}

TEST(BookRecordTest, TimeStampCountsLocalTimeSince1601) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Local seconds since 1970 are moved to 1601 by adding 11644473600, then multiplied by ten
  // million to count in units of 100 nanoseconds.
  const std::uint64_t expected =
      (static_cast<std::uint64_t>(now + local.tm_gmtoff) + 11644473600ULL) * 10000000ULL;
  std::uint64_t stamp = LocalTimeStamp();
  // The clock runs on between the two readings, so the stamp may lie one second below the expected
  // value or three above it.
  EXPECT_GE(stamp + 10000000ULL, expected);
  EXPECT_LE(stamp, expected + 30000000ULL);
}

}  // namespace
}  // namespace tovin
