#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Utf.h"
#include "view/SentenceBreaks.h"

namespace tovin {
namespace {

// The sentences of a paragraph, each without its trailing spaces.
std::vector<std::string> Split(const SentenceBreaks& breaks, std::u16string_view text) {
  std::vector<std::string> sentences;
  while (!text.empty()) {
    std::size_t n = breaks.FirstSentence(text, true);
    std::u16string_view sentence = text.substr(0, n);
    while (!sentence.empty() && sentence.back() == u' ') sentence.remove_suffix(1);
    sentences.push_back(ToUtf8(sentence));
    text.remove_prefix(n);
  }
  return sentences;
}

struct Case {
  const char* language;
  const char* text;
  std::vector<std::string> sentences;
};

TEST(SentenceBreaksTest, AbbreviationsAndInitialsStayInsideTheirSentence) {
  const Case cases[] = {
      {"en", "Mr. Smith met Dr. Brown. It rained.", {"Mr. Smith met Dr. Brown.", "It rained."}},
      {"en",
       "J. R. R. Tolkien wrote it. Then he slept.",
       {"J. R. R. Tolkien wrote it.", "Then he slept."}},
      {"en", "Did he? Yes! He did.", {"Did he?", "Yes!", "He did."}},
      // An abbreviation's letters at the end of a longer word do not hold the stop.
      {"en",
       "He came home with Mr. Hamdr. Then he left.",
       {"He came home with Mr. Hamdr.", "Then he left."}},
      {"ru",
       "Это было в г. Москве, т. е. в столице. Т. е. Иван пришёл.",
       {"Это было в г. Москве, т. е. в столице.", "Т. е. Иван пришёл."}},
      {"ru", "Я пошёл с ним. Он ушёл.", {"Я пошёл с ним.", "Он ушёл."}},
      {"ru",
       "А. С. Пушкин родился в 1799 г. Он писал стихи и т. д. Потом ушёл.",
       {"А. С. Пушкин родился в 1799 г.", "Он писал стихи и т. д.", "Потом ушёл."}},
      {"ru-RU", "Дом на ул. Ленина. Конец.", {"Дом на ул. Ленина.", "Конец."}},
      {"xx", "One. Two.", {"One.", "Two."}},
      // Numbers of headings lead their title; a year may end its sentence.
      {"en", "7.12.1. Upload it", {"7.12.1. Upload it"}},
      {"en", "3. Building", {"3. Building"}},
      {"en", "Born in 1799. Then he slept.", {"Born in 1799.", "Then he slept."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SentenceBreaks breaks(c.language);
    EXPECT_EQ(Split(breaks, FromUtf8(c.text)), c.sentences);
  }
}

TEST(SentenceBreaksTest, TextWithoutAStopIsCutIntoBoundedPiecesAtSpaces) {
  SentenceBreaks breaks("en");
  std::u16string words;
  while (words.size() < 5000) words += u"word ";
  const std::size_t n = breaks.FirstSentence(words, true);
  EXPECT_LE(n, SentenceBreaks::kLongestPiece);
  EXPECT_GT(n, SentenceBreaks::kLongestPiece - 10);
  EXPECT_EQ(words[n - 1], u' ');
}

TEST(SentenceBreaksTest, APieceWithoutSpacesIsCutBetweenCharacters) {
  SentenceBreaks breaks("en");
  // Emoji take two code units each: the cut never splits one.
  std::u16string text;
  for (int i = 0; i < 400; ++i) text += u"\U0001F600";
  const std::size_t n = breaks.FirstSentence(text, false);
  EXPECT_LE(n, SentenceBreaks::kLongestPiece);
  EXPECT_EQ(n % 2, 0u);
}

TEST(SentenceBreaksTest, AWindowThatIsNotTheParagraphsEndDoesNotEndASentence) {
  SentenceBreaks breaks("en");
  // The stop comes after the piece limit: the window's end is no sentence end.
  std::u16string text(SentenceBreaks::kLongestPiece + 50, u'a');
  text += u". Next";
  EXPECT_EQ(breaks.FirstSentence(text, false), SentenceBreaks::kLongestPiece);
  EXPECT_EQ(breaks.FirstSentence(u"Short and unfinished", true), 20u);
}

}  // namespace
}  // namespace tovin
