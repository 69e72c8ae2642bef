/*
 * Checks where Cyrillic words may be broken, by turning the marked points into visible hyphens.
 * The marks are bits in an attribute array that runs parallel to the characters, so a test can
 * compare either the rendered string or the raw bits. Text of several words, other scripts,
 * attributes already in use and the flag against marking a paragraph twice are covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/Hyphenation.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

// The text with "-" before every character that carries a break point.
std::string Hyphenated(const std::u16string& text) {
  std::vector<Attr> attrs(text.size(), 0);
  MarkHyphenationPoints(text, attrs);
  std::u16string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bit sits on the character that would begin the next line: in "война" it is on index 3,
    // which shows as "вой-на".
    if (attrs[i] & 0x8000) shown += u'-';
    shown += text[i];
  }
  return ToUtf8(shown);
}

struct WordCase {
  const char* word;
  const char* expected;
};

TEST(HyphenationTest, MarksThePointsOfCyrillicWords) {
  const WordCase cases[] = {
      {"программирование", "прог-рам-ми-ро-ва-ние"},
      {"предложение", "пред-ло-же-ние"},
      {"объявление", "объ-яв-ле-ние"},
      {"подъезд", "подъ-езд"},
      {"большой", "боль-шой"},
      {"война", "вой-на"},
      {"красный", "крас-ный"},
      {"молоко", "молоко"},
      {"хорошо", "хорошо"},
      {"слово", "слово"},
      {"мама", "мама"},
      {"ПРОГРАММИРОВАНИЕ", "ПРОГ-РАМ-МИ-РО-ВА-НИЕ"},
      {"їжачок", "їжа-чок"},
      {"оно", "оно"},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(Hyphenated(FromUtf8(c.word)), c.expected);
  }
}

TEST(HyphenationTest, EveryWordOfATextIsWalkedOnItsOwn) {
  EXPECT_EQ(Hyphenated(FromUtf8("Большой красный, «война»: объявление.")),
            "Боль-шой крас-ный, «вой-на»: объ-яв-ле-ние.");
}

TEST(HyphenationTest, OtherScriptsAndDigitsSplitWordsAndGetNoPoints) {
  EXPECT_EQ(Hyphenated(u"programming information αβγδεζηθ 1234567890"),
            "programming information αβγδεζηθ 1234567890");
  // A Latin letter ends the Cyrillic run: "красный" and "большой" are walked as two words, and
  // "ка" alone is too short.
  EXPECT_EQ(Hyphenated(FromUtf8("красныйXбольшой каZмама")), "крас-ныйXболь-шой каZмама");
}

TEST(HyphenationTest, KeepsOtherAttributeBitsAndToleratesShortAttributeArrays) {
  std::u16string text = FromUtf8("война");
  // Starting from non-zero attributes shows that the point is added to them: index 3 goes from
  // 0x0041 to 0x8041 and the others stay as they were.
  std::vector<Attr> attrs(text.size(), 0x0041);
  MarkHyphenationPoints(text, attrs);
  EXPECT_EQ(attrs, (std::vector<Attr>{0x41, 0x41, 0x41, 0x8041, 0x41}));

  // Three attributes for five characters: the point belongs on index 3, just past the end, so it
  // is dropped and the array keeps its size.
  std::vector<Attr> shortAttrs(3, 0);
  MarkHyphenationPoints(text, shortAttrs);
  EXPECT_EQ(shortAttrs, (std::vector<Attr>{0, 0, 0}));
}

TEST(HyphenationTest, AParagraphCopyIsMarkedOnceAndTheSourceStaysUntouched) {
  Paragraph source(FromUtf8("война"));
  Paragraph copy = source;
  MarkHyphenationPoints(copy);
  EXPECT_EQ(copy.flags & kParaHyphenated, kParaHyphenated);
  EXPECT_EQ(copy.Attrs()[3], kAttrHyphenBefore);
  EXPECT_EQ(source.Attrs()[3], 0);

  // Marked copies are left alone: a point taken away is not put back.
  copy.MutableAttrs()[3] = 0;
  MarkHyphenationPoints(copy);
  EXPECT_EQ(copy.Attrs()[3], 0);

  Paragraph empty;
  MarkHyphenationPoints(empty);
  // An empty paragraph has no points, yet it is flagged as done like the others.
  EXPECT_EQ(empty.flags, kParaHyphenated);
  EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
}  // namespace tovin
