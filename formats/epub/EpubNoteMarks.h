#pragma once

#include <string_view>

namespace tovin {

// How an EPUB element says it is a note, a list of notes or a note's mark. EPUB 3 says it with
// epub:type, or with the role attribute ("doc-noteref", "doc-endnotes", ...); books without
// either (EPUB 2 above all) say it with the class names the common tools write: "footnote-ref"
// and "footnoteRef" (pandoc), "noteref", "footnote-reference" (docutils), "footnote",
// "endnote", "footnotes" ... Class names are compared without case.
enum class NoteMark { None, Note, Notes, Reference };

// What the epub:type attribute (may be null) says.
NoteMark NoteMarkOfType(const char* type);
// What the role attribute (may be null) says.
NoteMark NoteMarkOfRole(const char* role);
// What the class attribute (may be null) says.
NoteMark NoteMarkOfClasses(const char* classes);

}  // namespace tovin
