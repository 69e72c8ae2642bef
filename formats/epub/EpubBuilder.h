#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/epub/EpubInferredNotes.h"
#include "formats/epub/EpubNoteMarks.h"
#include "formats/epub/EpubStyles.h"
#include "formats/markup/CssStyleSheet.h"
#include "formats/markup/ElementStack.h"
#include "formats/markup/ElementStyle.h"
#include "formats/markup/ListMarkers.h"
#include "formats/markup/MarkupHandler.h"
#include "formats/markup/MarkupTables.h"
#include "formats/markup/ParagraphAssembler.h"
#include "formats/markup/StringViewHash.h"
#include "formats/markup/TableAssembler.h"
#include "formats/markup/XmlParser.h"
#include "formats/markup/XmlTextRuns.h"

namespace tovin {

class DocumentSource;
class EpubPartSource;
struct EpubPart;
class HeadingSink;
class LoadProgress;
class ResourceReader;

// A heading met in the text: its level and its title paragraphs (entries over all bodies).
struct EpubHeading {
  int level;
  int first;
  int count;
};

// Streams the documents of a book (the spine members of an EPUB book, an HTML file) through the
// XML parser, one after another, into the reader's tables, the XHTML element style table deciding
// what each element is; a document the source says is not XML goes straight to the HTML parser.
// The main pass leaves notes out and remembers which members hold them; the notes pass reads only
// those, and only their notes. The book's CSS, read through the resource reader, changes elements
// as far as the table's fields can.
//
// Failure contract: a member that is not well-formed keeps what was read before the fault and
// is reported once, naming the member; the other members are read as usual. An allocation
// failure of the tables (std::bad_alloc) propagates to the caller of Run.
class EpubBuilder final : public MarkupHandler {
 public:
  enum class Pass { Main, Notes };

  EpubBuilder(MarkupTables& tables, DocumentSource& spine, LoadProgress* progress,
              ResourceReader& files);
  ~EpubBuilder() override;
  EpubBuilder(const EpubBuilder&) = delete;
  EpubBuilder& operator=(const EpubBuilder&) = delete;

  // The cover picture shown first; a picture paragraph of it at the very start is then dropped.
  void SetCover(std::u16string cover) { cover_ = std::move(cover); }
  // Reads the members of the pass; the notes pass reads those the main pass found notes in.
  void Run(Pass pass);
  // The main pass joins the members that parts reads ahead, in their place, where it can; it
  // reads the others itself. The text is the same either way.
  void SetParts(EpubPartSource* parts) { parts_ = parts; }
  // Reads one member of the main pass into a body of its own, as a part for another builder
  // of the same book; the cover, when it has one, waits to be shown when coverPending.
  void ReadAlone(int item, bool coverPending);
  bool FoundNotes() const { return !noteItems_.empty(); }
  // Reads the main body, then the body "notes" when the main pass found notes, and makes the
  // paragraphs appended before them the "#Description" body, the last.
  void ReadBodies();
  // The headings met in the main body, as the book's contents.
  void OfferHeadings(HeadingSink& sink) const;
  // Appends a paragraph of one text with a style of the table, outside any member.
  void AppendStyled(std::string_view styleName, std::u16string_view text);
  ParagraphAssembler& Paragraphs() { return paragraphs_; }

  void StartElement(std::string_view name, const char** attributes) override;
  void EndElement(const char* name) override;
  void Text(std::string_view text) override;
  void CdataSection(bool inside) override { runs_.SetRaw(inside); }
  void Declaration(std::string_view encoding) override;

 private:
  // What an open element keeps beyond its style and outer state.
  struct Opened {
    int list = -1;            // the index of the list it opened
    int level = 1;            // of a title: h1...h6
    bool breakAfter = false;  // its CSS starts a section after it
    bool keepAfter = false;   // its CSS avoids a page break after it
    int marginBottom = 0;     // 1/25 inch below it
    bool ruby = false;        // a ruby text, shown in parentheses after its base
    bool preformatted = false;
    bool listItem = false;  // an item whose marker waits for its first paragraph
    TablePart tablePart = TablePart::None;
  };
  struct List {
    ListStyle style;
    int next;
    int step;  // +1, or -1 for a reversed list
  };
  // What an element's name and attributes alone decide, given the member's style sheets.
  struct ElementFacts {
    const ElementStyle* style = nullptr;
    NoteMark declaredMark = NoteMark::None;
    NoteMark classMark = NoteMark::None;
    bool hiddenAttribute = false;
    CssStyle css;
  };

  void ParseItem(int item);
  // Joins the part read of the member, as if it had been read here: false, joining nothing,
  // when what was read before it here would have changed its reading.
  bool Join(EpubPart& part, int item);
  // Nothing read so far reaches into the next member: no paragraph or link is left open.
  bool AtRest() const;
  // What every reading of a member starts from.
  void StartItem();
  // Reads the member as XML; false when it is not well-formed, having read it up to the fault.
  bool ParseItemAsXml(int item);
  // Reads the member as XML; true when that reading stands: the whole member was read, or the
  // reading stopped where a tolerant one would not go on (a limit, or memory, which it reports).
  bool XmlReadingStands(int item);
  // Reads the member as HTML; false only when even that cannot go on.
  bool ParseItemAsHtml(int item);
  std::int64_t Position() const;
  const ElementStyle& StyleOf(std::string_view name);
  NoteMark ClassMarkOf(const char* classes);
  bool SameAsLast(std::string_view name, const char** attributes) const;
  const ElementFacts& FactsOf(std::string_view name, std::string_view local,
                              const char** attributes);
  void OpenParagraph();
  void CloseParagraph();
  void StartList(std::string_view local, const char** attributes, const CssStyle& css,
                 Opened& opened);
  void StartListItem(const char** attributes, const CssStyle& css);
  void PreformattedText(std::string_view text);
  void Link(const char** attributes, bool noteref);
  void Image(const char** attributes);
  void StartNote(bool numbered);
  void ApplyCss(const CssStyle& css, int roles, const FormattingState& outer);
  void NoteReferredTo(const std::string& target);
  void BeginTarget(const char* id, bool paragraphs);
  void TakeBack(const EpubInferredNotes::Start& start);
  int OpenInParagraph() const;

  MarkupTables& tables_;
  DocumentSource& spine_;
  LoadProgress* progress_;
  std::unique_ptr<XmlParser> parser_;  // of the member read as XML; none while read as HTML
  std::string declaredEncoding_;       // the member's XML declaration says
  std::int64_t textBytes_ = 0;         // of the member read so far
  FormattingState format_;
  ElementStack<Opened> open_;
  ParagraphAssembler paragraphs_;
  TableAssembler grids_;
  XmlTextRuns runs_;
  EpubStyles styles_;
  std::uint64_t lastStamp_ = 0;  // the styles' context stamp when lastFacts_ were found

  Pass pass_ = Pass::Main;
  EpubPartSource* parts_ = nullptr;
  bool startCoverPending_ = false;  // of a part: the cover waited when its member began
  int item_ = 0;
  std::string path_;  // of the member being read
  std::unordered_set<int> noteItems_;
  EpubInferredNotes inferred_;
  std::string linkTarget_;  // "path#id" of the open link
  const ElementStyle* supStyle_ = nullptr;
  const ElementStyle* preStyle_ = nullptr;       // text kept as written
  const ElementStyle* rubyTextStyle_ = nullptr;  // shown in parentheses after its base
  // The table's style of each element name met, by its expanded name: a book names few.
  std::unordered_map<std::string, const ElementStyle*, StringViewHash, std::equal_to<>>
      stylesByName_;
  std::string lastName_;
  const ElementStyle* lastStyle_ = nullptr;  // of lastName_
  // The last class attribute met and what it says of notes: a book's paragraphs repeat theirs.
  std::string lastClasses_;
  NoteMark lastClassMark_ = NoteMark::None;
  // The facts of the last element, which the next one of the same name and attributes shares
  // (a book's paragraphs repeat theirs); its name and attributes, each ended by a zero.
  ElementFacts lastFacts_;
  std::string lastElement_;
  bool lastFactsValid_ = false;
  std::vector<List> lists_;
  std::vector<EpubHeading> headings_;
  std::u16string pendingMarker_;  // the marker of a list item, put before its first text
  int hiddenDepth_ = 0;           // elements open inside one whose text is not shown
  int noteDepth_ = 0;             // elements open inside a note
  int contentDepth_ = 0;
  int preDepth_ = 0;       // preformatted elements open
  bool preFresh_ = false;  // nothing read yet of the innermost preformatted element
  int titleStart_ = -1;
  bool textInMember_ = false;  // text outside headings read in the document
  int noteNumber_ = 0;
  std::u16string cover_;
  bool coverPending_ = false;  // nothing but the cover shown yet
};

}  // namespace tovin
