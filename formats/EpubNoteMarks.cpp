/*
 * Tells from an element's type, role or class attribute whether it is a reference to a note, a
 * group of notes or a single note. The three functions share one order of tests: reference first,
 * then group, then single note, so an element with words of several kinds gets the earliest.
 */
#include "formats/EpubNoteMarks.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "formats/SmallXml.h"

namespace tovin {

namespace {

bool HasAny(std::string_view list, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return HasWord(list, word); });
}

}  // namespace

NoteMark NoteMarkOfType(const char* type) {
  // A missing attribute is no mark. The test has to come first, as a string_view cannot be made
  // from a null pointer.
  if (!type) return NoteMark::None;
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

NoteMark NoteMarkOfClasses(const char* classes) {
  if (!classes) return NoteMark::None;
  // Works on a lowercase copy, so "FootnoteRef" matches too; type and role are passed on as
  // written.
  std::string lower(classes);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (HasAny(lower, {"footnote-ref", "footnoteref", "noteref", "note-ref", "footnote-reference",
                     "fnref", "endnote-ref", "endnoteref", "footnote-link", "footnote-anchor"}))
    return NoteMark::Reference;
  if (HasAny(lower, {"footnotes", "endnotes", "rearnotes"})) return NoteMark::Notes;
  if (HasAny(lower, {"footnote", "endnote", "rearnote"})) return NoteMark::Note;
  return NoteMark::None;
}

}  // namespace tovin
