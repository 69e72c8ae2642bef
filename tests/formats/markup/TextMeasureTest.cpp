#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fakes/ScanWidths.h"
#include "formats/markup/TextMeasure.h"
#include "formats/markup/XmlTextDecoder.h"

namespace tovin {
namespace {

// The definition itself: decode, collapse white space runs, cut them at both ends, count.
int CollapsedUnits(std::string_view text) {
  std::u16string units;
  AppendUtf8(text, units);
  int count = 0;
  bool gap = false;
  for (char16_t c : units) {
    if (c <= 0x20) {
      gap = count > 0;
      continue;
    }
    count += 1 + gap;
    gap = false;
  }
  return count;
}

// Every test at each width of the byte scans.
class TextMeasureTest : public testing::ScanWidthTest {};
INSTANTIATE_TEST_SUITE_P(Widths, TextMeasureTest, ::testing::ValuesIn(testing::kScanWidths),
                         testing::ScanWidthName);

TEST_P(TextMeasureTest, CountsCollapsedUnitsAndCutEnds) {
  struct Case {
    std::string_view text;
    int units;
    bool leading;
    bool trailing;
  } cases[] = {
      {"", 0, false, false},
      {" \n\t ", 0, true, true},
      {"word", 4, false, false},
      {"  two   words \n", 9, true, true},
      {"\xd0\x96\xd0\xb8\xd0\xb2 \xf0\x9f\x98\x80!", 7, false, false},  // a four-byte one is two
      {"soft\xc2\xadhyphen", 11, false, false},
      {"\x01\x1f word\x7f", 5, true, false},
      {"seventeen bytes!!", 17, false, false},
      {" sixteen bytes. ", 14, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    TextMeasure measure = MeasureText(c.text);
    EXPECT_EQ(measure.units, c.units);
    EXPECT_EQ(measure.leading, c.leading);
    EXPECT_EQ(measure.trailing, c.trailing);
  }
}

// Texts of every length up to a few blocks, and long ones past the point where the counters are
// emptied, mixing the byte kinds that count differently, against the definition; a soft hyphen
// is found wherever it falls, and a letter ending in its second byte is none.
TEST_P(TextMeasureTest, AgreesWithTheDefinitionAtEveryLength) {
  const std::string_view pieces[] = {
      "a",  " ",    "\n",     "\xd0\xb4", "\xe2\x80\x94", "\xf0\x9f\x98\x80",
      "  ", "\x7f", "\t\t\t", "\xd0\xad"};
  std::mt19937 random(7);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n < 70; ++n) lengths.push_back(n);
  for (std::size_t n : {2031u, 2032u, 2033u, 2048u, 4065u, 9000u}) lengths.push_back(n);
  for (std::size_t length : lengths) {
    for (int trial = 0; trial < 20; ++trial) {
      std::string text;
      // Most texts hold no soft hyphen, one in three holds some.
      const bool hyphens = trial % 3 == 0;
      while (text.size() < length) {
        std::size_t pick = random() % (std::size(pieces) + hyphens);
        text += pick < std::size(pieces) ? pieces[pick] : "\xc2\xad";
      }
      SCOPED_TRACE(::testing::Message() << "length " << text.size() << " trial " << trial);
      TextMeasure measure = MeasureText(text);
      ASSERT_EQ(measure.units, CollapsedUnits(text));
      ASSERT_EQ(measure.softHyphen, text.find("\xc2\xad") != std::string::npos);
      // Shown, a soft hyphen is as if it were not there.
      std::string shown = text;
      for (std::size_t at; (at = shown.find("\xc2\xad")) != std::string::npos;) shown.erase(at, 2);
      ASSERT_EQ(ShownUnits(text), CollapsedUnits(shown));
    }
  }
}

}  // namespace
}  // namespace tovin
