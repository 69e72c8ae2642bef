/*
 * Turns three attributes of an element into a NoteMark: its epub:type, its role and its class. A
 * null attribute gives None, and when several words match, the strongest wins: Reference over
 * Notes over Note. The first two functions get this from the order of their tests, the class
 * function from comparing enum values, so the order of the enumerators in NoteMark matters.
 */
#include "formats/epub/EpubNoteMarks.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>

#include "formats/markup/SmallXml.h"

namespace tovin {

namespace {

bool HasAny(std::string_view list, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view word) { return HasWord(list, word); });
}

}  // namespace

NoteMark NoteMarkOfType(const char* type) {
  if (!type) return NoteMark::None;
  // A type of "footnote noteref" answers Reference, as this test comes before the one for
  // footnote.
  if (HasAny(type, {"noteref"})) return NoteMark::Reference;
  if (HasAny(type, {"footnotes", "endnotes", "rearnotes"})) return NoteMark::Notes;
  if (HasAny(type, {"footnote", "endnote", "rearnote"})) return NoteMark::Note;
  return NoteMark::None;
}

NoteMark NoteMarkOfRole(const char* role) {
  if (!role) return NoteMark::None;
  if (HasWord(role, "doc-noteref")) return NoteMark::Reference;
  if (HasAny(role, {"doc-endnotes", "doc-footnotes"})) return NoteMark::Notes;
  if (HasAny(role, {"doc-endnote", "doc-footnote"})) return NoteMark::Note;
  return NoteMark::None;
}

// Every element with a class passes here: one pass over its words, each looked up once.
NoteMark NoteMarkOfClasses(const char* classes) {
  if (!classes) return NoteMark::None;
  static const std::unordered_map<std::string_view, NoteMark> kMarks = {
      {"footnote-ref", NoteMark::Reference},
      {"footnoteref", NoteMark::Reference},
      {"noteref", NoteMark::Reference},
      {"note-ref", NoteMark::Reference},
      {"footnote-reference", NoteMark::Reference},
      {"fnref", NoteMark::Reference},
      {"endnote-ref", NoteMark::Reference},
      {"endnoteref", NoteMark::Reference},
      {"footnote-link", NoteMark::Reference},
      {"footnote-anchor", NoteMark::Reference},
      {"footnotes", NoteMark::Notes},
      {"endnotes", NoteMark::Notes},
      {"rearnotes", NoteMark::Notes},
      {"footnote", NoteMark::Note},
      {"endnote", NoteMark::Note},
      {"rearnote", NoteMark::Note}};
  // The length of the longest key, footnote-reference. A longer key in kMarks needs a larger value
  // here, or it could never match.
  constexpr std::size_t kLongest = 18;
  NoteMark mark = NoteMark::None;
  char word[kLongest];
  std::size_t length = 0;
  bool fits = true;
  for (const char* c = classes;; ++c) {
    bool end = *c == 0 || *c == ' ' || *c == '\t' || *c == '\r' || *c == '\n';
    if (!end) {
      // The marks are ASCII: folding ASCII alone needs no locale.
      if (length < kLongest)
        word[length] = *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c;
      // The 18th letter makes length 18 and still fits; the 19th clears fits and is not stored,
      // and the rest of the word is skipped.
      fits = fits && ++length <= kLongest;
      continue;
    }
    if (fits && length > 0) {
      auto found = kMarks.find(std::string_view(word, length));
      // A mark outranks a list of notes, which outranks a note.
      if (found != kMarks.end() && found->second > mark) mark = found->second;
    }
    // Tested after the lookup, so that the last word counts too.
    if (*c == 0) return mark;
    length = 0;
    fits = true;
  }
}

}  // namespace tovin
