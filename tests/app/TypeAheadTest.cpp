#include <gtest/gtest.h>

#include "app/TypeAhead.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

TEST(TypeAheadTest, LettersFindTheNextRowStartingWithThem) {
  const std::vector<std::u16string> rows = {u"..", u"Shelf", u"nook.txt", u"notes.txt", u"Snow"};
  const struct {
    const char* typed;
    int current;
    std::vector<int> rows;  // the row after each letter
  } cases[] = {
      {"n", -1, {2}},         {"nnn", -1, {2, 3, 2}},  // one letter again moves on, round the end
      {"not", -1, {2, 2, 3}},  // a longer prefix keeps a row that still fits
      {"S", 1, {4}},           // from the current row on, case ignored
      {"sh", 4, {1, 1}},      {"x", 2, {-1}},         {"nx", -1, {2, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeAhead typeAhead;
    int current = c.current;
    std::vector<int> found;
    for (const char* letter = c.typed; *letter; ++letter) {
      const int row = typeAhead.Type(static_cast<char16_t>(*letter), rows, current);
      found.push_back(row);
      if (row >= 0) current = row;
    }
    EXPECT_EQ(c.rows, found);
  }
}

TEST(TypeAheadTest, ResetStartsANewPrefix) {
  const std::vector<std::u16string> rows = {u"abc", u"bcd"};
  TypeAhead typeAhead;
  EXPECT_EQ(0, typeAhead.Type(u'a', rows, -1));
  EXPECT_EQ(-1, typeAhead.Type(u'c', rows, 0));  // "ac" starts no row
  typeAhead.Reset();
  EXPECT_EQ(1, typeAhead.Type(u'b', rows, 0));
  EXPECT_EQ(-1, typeAhead.Type(u'b', {}, -1));
}

}  // namespace
}  // namespace tovin
