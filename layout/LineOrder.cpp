/*
 * Works out in which order the characters of a line stand on the screen and turns character
 * indices into x positions and back. OrderLine runs ICU's bidirectional algorithm over a line and
 * stores the runs in line.visual, left empty when text order is also screen order. The geometry
 * functions only read that field, so OrderLine must have run on a line before they are asked about
 * it. VisualRuns hides the empty case from CharacterLefts and CharacterAtX, which walk the runs
 * and add up widths.
 */
#include "layout/LineOrder.h"

#include <unicode/ubidi.h>

#include <algorithm>
#include <memory>

namespace tovin {

namespace {

struct BidiClose {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

// One reordering object per thread, reused: opening one costs more than ordering a line.
UBiDi* LineBidi() {
  // ubidi_open gives null when it runs out of memory, and the thread then keeps that null, so
  // callers must check the result.
  thread_local std::unique_ptr<UBiDi, BidiClose> bidi(ubidi_open());
  return bidi.get();
}

// The shorter of the two arrays counts, so an index below it is valid in both text and widths.
int CharacterCount(const LineRecord& line) {
  return static_cast<int>(std::min(line.text.size(), line.widths.size()));
}

int WidthAt(const LineRecord& line, int k) { return line.widths[static_cast<std::size_t>(k)]; }

}  // namespace

bool MayHoldRightToLeft(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) {
    if (c < 0x0590) return false;
    return c <= 0x08FF || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           // Surrogates of the right-to-left blocks beyond the first plane.
           c == 0xD802 || c == 0xD803 || c == 0xD83A || c == 0xD83B;
  });
}

bool ParagraphRightToLeft(const Paragraph& paragraph) {
  if (paragraph.flags & kParaRightToLeft) return true;
  const std::u16string_view text = paragraph.Text();
  // The first strong character decides (it is met at once in most text).
  return ubidi_getBaseDirection(reinterpret_cast<const UChar*>(text.data()),
                                static_cast<int32_t>(text.size())) == UBIDI_RTL;
}

// The old order is cleared first, so a failure in ICU leaves the line in text order, though
// LineRightToLeft is already set as asked.
void OrderLine(LineRecord& line, bool rightToLeft) {
  line.visual.clear();
  if (rightToLeft)
    line.flags |= LineRightToLeft;
  else
    line.flags &= ~LineRightToLeft;
  const int count = CharacterCount(line);
  if (count == 0 || (!rightToLeft && !MayHoldRightToLeft(line.text))) return;
  UBiDi* bidi = LineBidi();
  UErrorCode error = U_ZERO_ERROR;
  if (!bidi) return;
  // The level is given outright, so a Latin line in a right-to-left paragraph still follows its
  // paragraph and not its own first letter.
  ubidi_setPara(bidi, reinterpret_cast<const UChar*>(line.text.data()), count, rightToLeft ? 1 : 0,
                nullptr, &error);
  const int runs = U_SUCCESS(error) ? ubidi_countRuns(bidi, &error) : 0;
  if (U_FAILURE(error) || runs <= 0) return;
  line.visual.reserve(static_cast<std::size_t>(runs));
  bool anyRightToLeft = false;
  for (int i = 0; i < runs; ++i) {
    int32_t start = 0;
    int32_t length = 0;
    const bool backwards = ubidi_getVisualRun(bidi, i, &start, &length) == UBIDI_RTL;
    anyRightToLeft |= backwards;
    // ICU gives a start and a length in text order: start 4 and length 3 become [4, 7).
    line.visual.push_back({start, start + length, backwards});
  }
  if (!anyRightToLeft) line.visual.clear();
}

bool CharacterRightToLeft(const LineRecord& line, int k) {
  for (const LineRun& run : line.visual)
    if (k >= run.start && k < run.end) return run.rightToLeft;
  return false;
}

// For k = count, CaretX comes here with the last character; the empty-visual case goes back to
// CaretX, which then answers by itself, so the two cannot call each other endlessly.
int EdgeAfter(const LineRecord& line, int k) {
  const int count = CharacterCount(line);
  if (count == 0) return 0;
  k = std::clamp(k, 0, count - 1);
  if (line.visual.empty()) return CaretX(line, k + 1);
  const int left = CharacterLefts(line)[static_cast<std::size_t>(k)];
  return CharacterRightToLeft(line, k) ? left : left + WidthAt(line, k);
}

std::vector<LineRun> VisualRuns(const LineRecord& line) {
  if (!line.visual.empty()) return line.visual;
  return {{0, CharacterCount(line), false}};
}

// Widths 5, 6, 7 in a single right-to-left run give the last character 0, the middle one 7 and the
// first 13.
std::vector<int> CharacterLefts(const LineRecord& line) {
  const int count = CharacterCount(line);
  std::vector<int> lefts(static_cast<std::size_t>(count), 0);
  int x = 0;
  for (const LineRun& run : VisualRuns(line)) {
    const int start = std::clamp(run.start, 0, count);
    const int end = std::clamp(run.end, start, count);
    for (int i = 0; i < end - start; ++i) {
      const int k = run.rightToLeft ? end - 1 - i : start + i;
      lefts[static_cast<std::size_t>(k)] = x;
      x += WidthAt(line, k);
    }
  }
  return lefts;
}

int CaretX(const LineRecord& line, int k) {
  const int count = CharacterCount(line);
  if (line.visual.empty()) {
    int x = 0;
    for (int i = 0; i < std::min(k, count); ++i) x += WidthAt(line, i);
    return x;
  }
  if (count == 0) return 0;
  if (k >= count) return EdgeAfter(line, count - 1);
  k = std::max(k, 0);
  const int left = CharacterLefts(line)[static_cast<std::size_t>(k)];
  return CharacterRightToLeft(line, k) ? left + WidthAt(line, k) : left;
}

// Compares x with the right edge of each character in screen order, so one of zero width is never
// the answer.
int CharacterAtX(const LineRecord& line, int x) {
  if (x < 0) return -1;
  int right = 0;
  for (const LineRun& run : VisualRuns(line)) {
    const int count = CharacterCount(line);
    const int start = std::clamp(run.start, 0, count);
    const int end = std::clamp(run.end, start, count);
    for (int i = 0; i < end - start; ++i) {
      const int k = run.rightToLeft ? end - 1 - i : start + i;
      right += WidthAt(line, k);
      if (x < right) return k;
    }
  }
  return -1;
}

}  // namespace tovin
