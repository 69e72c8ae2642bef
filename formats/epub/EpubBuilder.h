#pragma once

#include <expat.h>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/markup/CssStyleSheet.h"
#include "formats/markup/ElementStyle.h"
#include "formats/epub/EpubInferredNotes.h"
#include "formats/epub/EpubNoteMarks.h"
#include "formats/epub/EpubStyles.h"
#include "formats/markup/MarkupTables.h"
#include "formats/markup/ParagraphAssembler.h"
#include "formats/markup/StringViewHash.h"
#include "formats/markup/XmlTextDecoder.h"
#include "formats/markup/XmlTextRuns.h"

namespace tovin {

class EpubArchive;
class LoadProgress;
class SpineSource;

// A heading met in the text: its level and its title paragraphs (entries over all bodies).
struct EpubHeading {
  int level;
  int first;
  int count;
};

// Streams the spine members of an EPUB book through the XML parser, one after another, into the
// reader's tables, the XHTML element style table deciding what each element is. The main pass
// leaves notes out and remembers which members hold them; the notes pass reads only those, and
// only their notes. A member that is not well-formed keeps what was read before the fault. The
// book's CSS, read from the archive, changes elements as far as the table's fields can.
class EpubBuilder {
 public:
  enum class Pass { Main, Notes };

  EpubBuilder(MarkupTables& tables, SpineSource& spine, LoadProgress* progress,
              EpubArchive& archive);
  ~EpubBuilder();
  EpubBuilder(const EpubBuilder&) = delete;
  EpubBuilder& operator=(const EpubBuilder&) = delete;

  // The cover picture shown first; a picture paragraph of it at the very start is then dropped.
  void SetCover(std::u16string cover) { cover_ = std::move(cover); }
  // Reads the members of the pass; the notes pass reads those the main pass found notes in.
  void Run(Pass pass);
  bool FoundNotes() const { return !noteItems_.empty(); }
  const std::vector<EpubHeading>& Headings() const { return headings_; }
  // Appends a paragraph of one text with a style of the table, outside any member.
  void AppendStyled(std::string_view styleName, std::u16string_view text);
  ParagraphAssembler& Paragraphs() { return paragraphs_; }

 private:
  struct Open {
    const ElementStyle* style;
    bool pushed;
    int list;   // -1, or the index of the list it opened
    int level;  // of a title: h1...h6
    bool breakAfter = false;  // its CSS starts a section after it
  };
  struct List {
    bool ordered;
    int next;
  };
  // What an element's name and attributes alone decide, given the member's style sheets.
  struct ElementFacts {
    const ElementStyle* style = nullptr;
    NoteMark declaredMark = NoteMark::None;
    NoteMark classMark = NoteMark::None;
    bool hiddenAttribute = false;
    CssStyle css;
  };

  static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes);
  static void XMLCALL OnEnd(void* self, const XML_Char* name);
  static void XMLCALL OnText(void* self, const XML_Char* text, int length);
  static void XMLCALL OnCdataStart(void* self);
  static void XMLCALL OnCdataEnd(void* self);
  static void XMLCALL OnSkipped(void* self, const XML_Char* name, int parameter);
  static void XMLCALL OnXmlDecl(void* self, const XML_Char* version, const XML_Char* encoding,
                                int standalone);
  static int XMLCALL OnExternalEntity(XML_Parser self, const XML_Char* context,
                                      const XML_Char* base, const XML_Char* systemId,
                                      const XML_Char* publicId);
  template <typename Body>
  void Guard(Body body);

  void ParseItem(int item);
  const ElementStyle& StyleOf(std::string_view name);
  NoteMark ClassMarkOf(const char* classes);
  bool SameAsLast(std::string_view name, const XML_Char** attributes) const;
  const ElementFacts& FactsOf(std::string_view name, std::string_view local, const XML_Char** attributes);
  void StartElement(std::string_view name, const XML_Char** attributes);
  void EndElement();
  void Text(std::string_view text);
  void OpenParagraph();
  void CloseParagraph();
  void Link(const XML_Char** attributes, bool noteref);
  void Image(const XML_Char** attributes);
  void StartNote(bool numbered);
  void ApplyCss(const CssStyle& css, int roles);
  void NoteReferredTo(const std::string& target);
  void BeginTarget(const char* id, bool paragraphs);
  void TakeBack(const EpubInferredNotes::Start& start);
  int OpenInParagraph() const;
  bool Push();
  void Pop();

  MarkupTables& tables_;
  SpineSource& spine_;
  LoadProgress* progress_;
  XML_Parser parser_ = nullptr;
  XmlTextDecoder decoder_;
  std::exception_ptr failure_;
  FormattingState format_;
  std::vector<FormattingState> saved_;
  ParagraphAssembler paragraphs_;
  XmlTextRuns runs_;
  EpubStyles styles_;

  Pass pass_ = Pass::Main;
  int item_ = 0;
  std::string path_;  // of the member being read
  std::unordered_set<int> noteItems_;
  EpubInferredNotes inferred_;
  std::string linkTarget_;                        // "path#id" of the open link
  const ElementStyle* supStyle_ = nullptr;
  // The table's style of each element name met, by its expanded name: a book names few.
  std::unordered_map<std::string, const ElementStyle*, StringViewHash, std::equal_to<>> stylesByName_;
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
  std::vector<Open> open_;
  std::vector<List> lists_;
  std::vector<EpubHeading> headings_;
  int hiddenDepth_ = 0;  // elements open inside one whose text is not shown
  int noteDepth_ = 0;    // elements open inside a note
  int contentDepth_ = 0;
  int titleStart_ = -1;
  int noteNumber_ = 0;
  bool entitiesGiven_ = false;
  std::u16string cover_;
  bool coverPending_ = false;  // nothing but the cover shown yet
};

}  // namespace tovin
