#include "layout/Hyphenation.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace tovin {
namespace {

constexpr char16_t kFirstWordChar = 0x0401;
constexpr char16_t kLastWordChar = 0x0491;

enum LetterClass : std::uint8_t { kOther = 0, kVowel = 1, kHardSign = 2, kSoftSign = 3 };

constexpr std::array<LetterClass, kLastWordChar - kFirstWordChar + 1> MakeClasses() {
  std::array<LetterClass, kLastWordChar - kFirstWordChar + 1> classes{};
  constexpr char16_t vowels[] = u"АЕИОУЫЭЮЯаеиоуыэюяЁЄІЇЎёєіїў";
  for (char16_t c : vowels) {
    if (c != 0) classes[c - kFirstWordChar] = kVowel;
  }
  classes[u'Ъ' - kFirstWordChar] = kHardSign;
  classes[u'ъ' - kFirstWordChar] = kHardSign;
  classes[u'Ь' - kFirstWordChar] = kSoftSign;
  classes[u'ь' - kFirstWordChar] = kSoftSign;
  return classes;
}

constexpr auto kClasses = MakeClasses();

bool IsWordChar(char16_t c) { return c >= kFirstWordChar && c <= kLastWordChar; }

LetterClass ClassOf(char16_t c) { return kClasses[c - kFirstWordChar]; }

// Walks one word [s, e) of word characters. Breaks go after a vowel that has another vowel
// later in the word, moved between two consonants or after a consonant and a sign, and only
// where at least three letters stay before and two go after.
void MarkWord(std::u16string_view text, std::span<Attr> attrs, std::size_t s, std::size_t e) {
  if (e - s <= 3) return;
  std::size_t lastVowel = e;
  for (std::size_t i = e; i-- > s;) {
    if (ClassOf(text[i]) == kVowel) {
      lastVowel = i;
      break;
    }
  }
  if (lastVowel == e) return;
  for (std::size_t k = s; k < e - 3; ++k) {
    if (ClassOf(text[k]) != kVowel || lastVowel <= k) continue;
    LetterClass next = ClassOf(text[k + 1]);
    LetterClass afterNext = ClassOf(text[k + 2]);
    if (next == kOther && afterNext == kOther) {
      k += 1;
    } else if (next == kOther && (afterNext == kHardSign || afterNext == kSoftSign)) {
      k += 2;
    }
    if (k - s >= 2 && e - k >= 3) attrs[k + 1] |= kAttrHyphenBefore;
  }
}

}  // namespace

void MarkHyphenationPoints(std::u16string_view text, std::span<Attr> attrs) {
  std::size_t length = std::min(text.size(), attrs.size());
  std::size_t i = 0;
  while (i < length) {
    if (!IsWordChar(text[i])) {
      ++i;
      continue;
    }
    std::size_t s = i;
    while (i < length && IsWordChar(text[i])) ++i;
    MarkWord(text, attrs, s, i);
  }
}

void MarkHyphenationPoints(Paragraph& paragraph) {
  if (paragraph.flags & kParaHyphenated) return;
  paragraph.flags |= kParaHyphenated;
  if (paragraph.IsEmpty()) return;
  std::vector<Attr>& attrs = paragraph.MutableAttrs();
  MarkHyphenationPoints(paragraph.Text(), attrs);
}

}  // namespace tovin
