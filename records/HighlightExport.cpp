/*
 * Builds the highlight export as one string in Markdown, plain text or HTML. CollectHighlights
 * gathers title, chapters and marked text from an open book into an ExportedBook, and
 * FormatHighlights lays out such books without needing the books themselves.
 * ExportHighlightsToFile does both for one book and writes the result; ExportAllHighlights goes
 * through the stored books, opens those it can, and returns the text instead of writing it.
 */
#include "records/HighlightExport.h"

#include <cctype>

#include "core/TextHelpers.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "records/Book.h"
#include "records/BookRecord.h"
#include "records/BookState.h"
#include "records/BookStore.h"
#include "records/HighlightText.h"

namespace tovin {

namespace {

// A highlight longer than this no longer fits the book it was made in.
constexpr std::size_t kTextLimit = 400000;

std::u16string ChapterOf(Book& book, const FilePos& pos) {
  const BookState& state = book.State();
  const int index = state.Find(pos, FindMode::SectionBefore);
  if (index < 0 || index >= state.EntryCount()) return {};
  const ContentsEntry& entry = state.Entry(index);
  // Find answers 0 when no heading lies before pos, so entry 0 may be a bookmark or a heading
  // further on; those, and headings of another body, give no chapter.
  if (entry.IsBookmark() || entry.pos.body != pos.body || pos < entry.pos) return {};
  return OneLine(state.EntryText(index, &book), 500);
}

// The entity that stands for a character HTML gives a meaning, or none.
const char16_t* Entity(char16_t c) {
  switch (c) {
    case u'&':
      return u"&amp;";
    case u'<':
      return u"&lt;";
    case u'>':
      return u"&gt;";
    case u'"':
      return u"&quot;";
    default:
      return nullptr;
  }
}

std::u16string Escaped(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (const char16_t* entity = Entity(c))
      out += entity;
    else
      out += c;
  }
  return out;
}

// Each line of text after prefix; an empty text still gives one line.
std::u16string Prefixed(std::u16string_view text, std::u16string_view prefix) {
  // The prefix goes out before the first character and again after every line feed, and carriage
  // returns are dropped: lines "a" and "b" with prefix "> " become "> a" and "> b".
  std::u16string out(prefix);
  for (char16_t c : text) {
    if (c == u'\r') continue;
    out += c;
    if (c == u'\n') out += prefix;
  }
  return out + u'\n';
}

std::u16string HtmlLines(std::u16string_view text) {
  std::u16string out;
  // Escaping comes first; done afterwards, it would turn the inserted line-break tags into visible
  // text.
  for (char16_t c : Escaped(text)) {
    if (c == u'\r') continue;
    if (c == u'\n')
      out += u"<br>";
    else
      out += c;
  }
  return out;
}

void AppendBook(const ExportedBook& book, HighlightFormat format, std::u16string& out) {
  const BookTitle& title = book.title;
  switch (format) {
    case HighlightFormat::Markdown:
      out += u"# " + OneLine(title.title, 1000) + u"\n\n";
      if (!title.author.empty()) out += u"*" + OneLine(title.author, 1000) + u"*\n\n";
      break;
    case HighlightFormat::Text:
      out += OneLine(title.title, 1000) + u"\n";
      if (!title.author.empty()) out += OneLine(title.author, 1000) + u"\n";
      out += u"\n";
      break;
    case HighlightFormat::Html:
      out += u"<h1>" + Escaped(OneLine(title.title, 1000)) + u"</h1>\n";
      if (!title.author.empty())
        out += u"<p class=\"author\">" + Escaped(OneLine(title.author, 1000)) + u"</p>\n";
      break;
  }
  // The chapter of the previous highlight, or null before the first. Only neighbours are compared,
  // by name, so highlights in the order A, no chapter, A print A's heading twice, and adjoining
  // chapters of equal name share one heading.
  const std::u16string* chapter = nullptr;
  for (const ExportedHighlight& h : book.highlights) {
    if (!chapter || *chapter != h.chapter) {
      chapter = &h.chapter;
      if (!h.chapter.empty()) {
        if (format == HighlightFormat::Markdown) out += u"## " + h.chapter + u"\n\n";
        if (format == HighlightFormat::Text) out += h.chapter + u"\n\n";
        if (format == HighlightFormat::Html) out += u"<h2>" + Escaped(h.chapter) + u"</h2>\n";
      }
    }
    const std::u16string& note = h.highlight.note;
    switch (format) {
      case HighlightFormat::Markdown:
        // The empty line ends the quotation; without it Markdown would take the note for a
        // continuation of the quoted paragraph.
        out += Prefixed(h.text, u"> ") + u"\n";
        if (!note.empty()) out += Prefixed(note, u"") + u"\n";
        break;
      case HighlightFormat::Text:
        out += Prefixed(h.text, u"    ");
        // Every line of a note gets the label, not just the first.
        if (!note.empty()) out += Prefixed(note, u"  Note: ");
        out += u"\n";
        break;
      case HighlightFormat::Html:
        out += u"<blockquote class=\"" + std::u16string(HighlightColourName(h.highlight.colour)) +
               u"\">" + HtmlLines(h.text) + u"</blockquote>\n";
        if (!note.empty()) out += u"<p class=\"note\">" + HtmlLines(note) + u"</p>\n";
        break;
    }
  }
}

std::u16string BareFileName(std::u16string_view name) {
  const std::size_t cut = name.find_last_of(u"\\/");
  return std::u16string(cut == std::u16string_view::npos ? name : name.substr(cut + 1));
}

}  // namespace

std::optional<HighlightFormat> ParseHighlightFormat(std::u16string_view name) {
  if (name == u"md" || name == u"markdown") return HighlightFormat::Markdown;
  if (name == u"txt" || name == u"text") return HighlightFormat::Text;
  if (name == u"html") return HighlightFormat::Html;
  return std::nullopt;
}

ExportedBook CollectHighlights(Book& book) {
  ExportedBook exported;
  exported.title = DescribeBook(book, book.State().Path());
  for (const Highlight& h : book.State().Highlights().Items())
    exported.highlights.push_back(
        {ChapterOf(book, h.start), RangeText(book, h.start, h.end, kTextLimit), h});
  return exported;
}

std::u16string FormatHighlights(const std::vector<ExportedBook>& books, HighlightFormat format) {
  std::u16string out;
  if (format == HighlightFormat::Html)
    out +=
        u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Highlights</title>"
        u"</head>\n<body>\n";
  for (const ExportedBook& book : books) AppendBook(book, format, out);
  if (format == HighlightFormat::Html) out += u"</body></html>\n";
  return out;
}

HighlightFormat FormatForFile(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // tolower is undefined for negative values other than EOF, so a non-ASCII char has to pass
  // through unsigned char.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".md" || extension == ".markdown") return HighlightFormat::Markdown;
  if (extension == ".html" || extension == ".htm") return HighlightFormat::Html;
  return HighlightFormat::Text;
}

bool ExportHighlightsToFile(Book& book, HighlightFormat format, const std::filesystem::path& file) {
  return WriteExportFile(file, EncodeUtf8(FormatHighlights({CollectHighlights(book)}, format)));
}

std::u16string ExportAllHighlights(HighlightFormat format, const BookOpener& opener) {
  SettingsStore& store = Profile::Application().Store();
  const std::u16string key = BookmarksKey();
  std::vector<ExportedBook> books;
  for (const std::u16string& name : store.Subkeys(key)) {
    const std::u16string subkey = key + u"\\" + name;
    std::vector<Highlight> stored = ReadStoredHighlights(store, subkey);
    // Checked before the record is read, so a book without highlights is never opened.
    if (stored.empty()) continue;
    const std::optional<std::u16string> data = store.ReadString(key, name);
    const std::optional<BookRecord> record =
        data ? BookRecord::Parse(*data) : std::optional<BookRecord>();
    const std::u16string fileName = UnescapeName(name);
    // The opener runs only for a record with a path; no record, an empty path and a null answer
    // all lead to the fallback below. A book it returns is released at the end of this turn of the
    // loop.
    std::unique_ptr<Book> book =
        record && !record->path.empty() ? opener(record->path) : std::unique_ptr<Book>();
    if (book) {
      books.push_back(CollectHighlights(*book));
      continue;
    }
    // A book no longer there keeps its highlights in the export, without their texts.
    ExportedBook lost;
    // The title is the full path when the record names one, else the last part of the unescaped
    // key name, extension included.
    lost.title = {record && !record->path.empty() ? record->path : BareFileName(fileName), {}};
    HighlightList list;
    list.Assign(std::move(stored));
    // Chapter and text stay empty, so no chapter heading is printed, and the quotation shows as an
    // empty line with the note below it.
    for (const Highlight& h : list.Items()) lost.highlights.push_back({{}, {}, h});
    books.push_back(std::move(lost));
  }
  // With no books at all HTML still gives a complete empty page, the other formats an empty
  // string.
  return FormatHighlights(books, format);
}

}  // namespace tovin
