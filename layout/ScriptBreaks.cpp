#include "layout/ScriptBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace tovin {

namespace {

// Characters of the next word that the dictionaries see, so that the last word of the line is
// known to end.
constexpr int kLookAhead = 32;

bool WrittenWithoutSpaces(char16_t c) {
  return c >= 0x0E00 && u_getIntPropertyValue(c, UCHAR_LINE_BREAK) == U_LB_COMPLEX_CONTEXT;
}

// A character that belongs to the cluster of the one before it.
bool JoinsPrevious(char16_t c) {
  if (c >= 0xDC00 && c <= 0xDFFF) return true;  // the rest of a surrogate pair
  if (c < 0x0300) return false;
  if (c == 0x200D) return true;  // the joiner
  const int8_t type = u_charType(c);
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

icu::BreakIterator* LineIterator() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  return iterator.get();
}

}  // namespace

int WordBreakWithoutSpaces(std::u16string_view text, int offset, int fit) {
  const std::u16string_view line = text.substr(static_cast<std::size_t>(offset));
  const auto stop = std::min(line.size(), static_cast<std::size_t>(fit) + 1);
  if (std::none_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(stop),
                   WrittenWithoutSpaces))
    return 0;
  icu::BreakIterator* iterator = LineIterator();
  if (!iterator) return 0;
  const auto length = static_cast<int32_t>(std::min(line.size(), stop + kLookAhead));
  const icu::UnicodeString window(false, reinterpret_cast<const UChar*>(line.data()), length);
  iterator->setText(window);
  const int32_t at = iterator->preceding(fit + 1);
  return at == icu::BreakIterator::DONE ? 0 : std::max(at, 0);
}

int ClusterStart(std::u16string_view text, int offset, int fit) {
  auto joins = [&](int i) {
    const auto at = static_cast<std::size_t>(offset + i);
    return at < text.size() && JoinsPrevious(text[at]);
  };
  int i = fit;
  while (i > 1 && joins(i)) --i;
  return joins(i) ? fit : i;
}

}  // namespace tovin
