#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/BookTitle.h"
#include "records/Highlight.h"

namespace tovin {

class Book;

// The forms highlights are exported in: Markdown, plain text, HTML.
enum class HighlightFormat { Markdown, Text, Html };
// "md", "txt", "html".
std::optional<HighlightFormat> ParseHighlightFormat(std::u16string_view name);

// One highlight as an export shows it.
struct ExportedHighlight {
  std::u16string chapter;  // the heading the highlight stands under; empty before the first
  std::u16string text;     // the marked text as the book has it now
  Highlight highlight;
};

// The highlights of one book as exported: its title and author, then each highlight under its
// chapter with its quoted text and note.
struct ExportedBook {
  BookTitle title;
  std::vector<ExportedHighlight> highlights;
};

// The book's highlights with their chapters and texts, in order. Texts longer than a few
// hundred thousand characters (a highlight no longer fitting the book) are cut.
ExportedBook CollectHighlights(Book& book);

// The export text: a heading with the title and author, a chapter heading wherever the chapter
// changes, each text quoted and its note after it. An HTML export is a whole document.
std::u16string FormatHighlights(const std::vector<ExportedBook>& books, HighlightFormat format);

// The form a file name asks for by its extension (".md", ".html" or ".htm"; plain text else).
HighlightFormat FormatForFile(const std::filesystem::path& file);
// "Export highlights...": the book's highlights written to the file in that form (UTF-8);
// false when the file could not be written.
bool ExportHighlightsToFile(Book& book, HighlightFormat format, const std::filesystem::path& file);

// Every book record's highlights: opener opens a recorded book's full path (nothing when it no
// longer opens: its highlights are then exported under its file name without their texts).
using BookOpener = std::function<std::unique_ptr<Book>(std::u16string_view path)>;
std::u16string ExportAllHighlights(HighlightFormat format, const BookOpener& opener);

}  // namespace tovin
