#include "formats/epub/EpubBuilder.h"

#include <algorithm>

#include "core/Attr.h"
#include "core/LoadProgress.h"
#include "core/Paragraph.h"
#include "formats/epub/EpubArchive.h"
#include "formats/epub/EpubNoteMarks.h"
#include "formats/markup/HtmlEntities.h"
#include "formats/markup/SmallXml.h"
#include "formats/epub/SpineSource.h"
#include "formats/markup/StyleTable.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr std::size_t kMaxSaved = 64;
// The longest name and attributes whose facts are kept for the next element.
constexpr std::size_t kMaxRemembered = 4096;
constexpr std::string_view kOpsType = "http://www.idpf.org/2007/ops|type";
constexpr std::string_view kXlinkHref = "http://www.w3.org/1999/xlink|href";

// Roles as the XHTML table's letters mean them here.
constexpr int kBlock = RoleParagraph;
constexpr int kList = RoleSection;
constexpr int kListItem = RoleDescItem;
constexpr int kLineBreak = RoleBinary;
constexpr int kHidden = RoleStylesheet;

// Elements whose CSS alignment, indents and page breaks count: those that make paragraphs.
bool IsBlock(int roles) { return (roles & (kBlock | kList | kListItem)) != 0; }

std::u16string Wide(std::string_view utf8) {
  std::u16string text;
  AppendUtf8(utf8, text);
  return text;
}

}  // namespace

EpubBuilder::EpubBuilder(MarkupTables& tables, SpineSource& spine, LoadProgress* progress,
                         EpubArchive& archive)
    : tables_(tables),
      spine_(spine),
      progress_(progress),
      paragraphs_(tables, format_),
      runs_(paragraphs_, format_, decoder_),
      styles_(archive) {
  if (StyleRows(StyleSet::Xhtml).empty()) LoadStyles(StyleSet::Xhtml);
  supStyle_ = &FindStyle(u"sup", StyleSet::Xhtml);
}

EpubBuilder::~EpubBuilder() {
  if (parser_) XML_ParserFree(parser_);
}

template <typename Body>
void EpubBuilder::Guard(Body body) {
  if (failure_) return;
  try {
    body();
  } catch (...) {
    failure_ = std::current_exception();
    XML_StopParser(parser_, XML_FALSE);
  }
}

void XMLCALL EpubBuilder::OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
  auto* builder = static_cast<EpubBuilder*>(self);
  builder->Guard([&] { builder->StartElement(name, attributes); });
}

void XMLCALL EpubBuilder::OnEnd(void* self, const XML_Char*) {
  auto* builder = static_cast<EpubBuilder*>(self);
  builder->Guard([&] { builder->EndElement(); });
}

void XMLCALL EpubBuilder::OnText(void* self, const XML_Char* text, int length) {
  auto* builder = static_cast<EpubBuilder*>(self);
  builder->Guard([&] { builder->Text(std::string_view(text, static_cast<std::size_t>(length))); });
}

void XMLCALL EpubBuilder::OnCdataStart(void* self) {
  static_cast<EpubBuilder*>(self)->runs_.SetRaw(true);
}

void XMLCALL EpubBuilder::OnCdataEnd(void* self) {
  static_cast<EpubBuilder*>(self)->runs_.SetRaw(false);
}

// An entity no declaration names is kept as the text that referred to it.
void XMLCALL EpubBuilder::OnSkipped(void* self, const XML_Char* name, int parameter) {
  if (parameter) return;
  auto* builder = static_cast<EpubBuilder*>(self);
  builder->Guard([&] {
    std::string reference = "&";
    reference.append(name).append(";");
    builder->Text(reference);
  });
}

// Text in another encoding than UTF-8 is stored, not kept as ranges: one decoder reads them all.
void XMLCALL EpubBuilder::OnXmlDecl(void* self, const XML_Char*, const XML_Char* encoding, int) {
  auto* builder = static_cast<EpubBuilder*>(self);
  if (!encoding) return;
  std::string name(encoding);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name != "utf-8" && name != "utf8")
    builder->runs_.Attach(builder->parser_, builder->spine_.ItemBase(builder->item_), false);
}

// Every external DTD a document asks for is answered with the HTML character references, once;
// nothing else is ever loaded.
int XMLCALL EpubBuilder::OnExternalEntity(XML_Parser self, const XML_Char* context,
                                          const XML_Char*, const XML_Char*, const XML_Char*) {
  auto* builder = reinterpret_cast<EpubBuilder*>(self);
  if (context || builder->entitiesGiven_) return XML_STATUS_OK;
  builder->entitiesGiven_ = true;
  XML_Parser dtd = XML_ExternalEntityParserCreate(builder->parser_, context, nullptr);
  if (!dtd) return XML_STATUS_ERROR;
  const std::string& declarations = HtmlEntityDeclarations();
  XML_Status status = XML_Parse(dtd, declarations.data(), static_cast<int>(declarations.size()), XML_TRUE);
  XML_ParserFree(dtd);
  return status == XML_STATUS_ERROR ? XML_STATUS_ERROR : XML_STATUS_OK;
}

void EpubBuilder::Run(Pass pass) {
  pass_ = pass;
  coverPending_ = pass == Pass::Main && !cover_.empty();
  if (coverPending_) paragraphs_.AppendPicture(cover_);
  for (int item = 0; item < spine_.ItemCount(); ++item) {
    if (pass == Pass::Notes && !noteItems_.contains(item)) continue;
    ParseItem(item);
    if (failure_) std::rethrow_exception(failure_);
  }
}

void EpubBuilder::ParseItem(int item) {
  if (parser_) XML_ParserFree(parser_);
  parser_ = XML_ParserCreateNS(nullptr, '|');
  if (!parser_) return;
  item_ = item;
  path_ = spine_.ItemPath(item);
  if (pass_ == Pass::Main) tables_.anchors[Wide(path_)] = tables_.paragraphs.Count();
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser_, OnText);
  XML_SetCdataSectionHandler(parser_, OnCdataStart, OnCdataEnd);
  XML_SetSkippedEntityHandler(parser_, OnSkipped);
  XML_SetXmlDeclHandler(parser_, OnXmlDecl);
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
  XML_SetExternalEntityRefHandler(parser_, OnExternalEntity);
  XML_SetExternalEntityRefHandlerArg(parser_, this);
  XML_UseForeignDTD(parser_, XML_TRUE);
  entitiesGiven_ = false;
  open_.clear();
  lists_.clear();
  hiddenDepth_ = noteDepth_ = contentDepth_ = 0;
  titleStart_ = -1;
  saved_.clear();
  format_ = FormattingState{};
  styles_.StartMember();
  lastFactsValid_ = false;
  inferred_.StartMember();
  runs_.Attach(parser_, spine_.ItemBase(item));

  std::uint32_t size = spine_.ItemSize(item);
  int block = spine_.BlockSizeOf();
  spine_.Seek(spine_.ItemBase(item));
  std::uint32_t done = 0;
  bool first = true;
  while (true) {
    void* buffer = XML_GetBuffer(parser_, block);
    if (!buffer) break;
    int got = done < size ? spine_.ReadBlock(static_cast<std::uint8_t*>(buffer)) : 0;
    if (first) {
      auto* bytes = static_cast<const std::uint8_t*>(buffer);
      // UTF-16 members are stored whole: the one decoder reads UTF-8 ranges only.
      if (got >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        runs_.Attach(parser_, spine_.ItemBase(item), false);
      first = false;
    }
    done += static_cast<std::uint32_t>(std::max(got, 0));
    bool last = got <= 0 || done >= size;
    runs_.NewBuffer();
    if (XML_ParseBuffer(parser_, std::max(got, 0), last) == XML_STATUS_ERROR) break;
    if (progress_) progress_->Update(spine_.ItemBase(item) + done);
    if (last) break;
  }
  CloseParagraph();
}

const ElementStyle& EpubBuilder::StyleOf(std::string_view name) {
  // Most elements are of the kind just before them: comparing with its name costs less than
  // hashing.
  if (lastStyle_ && name == lastName_) return *lastStyle_;
  lastName_.assign(name);
  auto known = stylesByName_.find(name);
  if (known != stylesByName_.end()) return *(lastStyle_ = known->second);
  const ElementStyle* style = &FindStyle(Wide(name), StyleSet::Xhtml);
  if (style == &StyleRows(StyleSet::Xhtml).front() && name.find('|') != std::string_view::npos)
    style = &FindStyle(u"|" + Wide(LocalPart(name)), StyleSet::Xhtml);
  // A hostile book's names cannot grow this past a bound.
  if (stylesByName_.size() >= 4096) stylesByName_.clear();
  stylesByName_.emplace(name, style);
  return *(lastStyle_ = style);
}

NoteMark EpubBuilder::ClassMarkOf(const char* classes) {
  if (!classes) return NoteMark::None;
  if (lastClasses_ != classes) {
    lastClasses_.assign(classes);
    lastClassMark_ = NoteMarkOfClasses(classes);
  }
  return lastClassMark_;
}

// Whether the element has the name and attributes of the last one whose facts were found.
bool EpubBuilder::SameAsLast(std::string_view name, const XML_Char** attributes) const {
  if (!lastFactsValid_ || lastElement_.size() <= name.size() ||
      std::string_view(lastElement_).substr(0, name.size()) != name || lastElement_[name.size()] != 0)
    return false;
  const char* at = lastElement_.data() + name.size() + 1;
  const char* end = lastElement_.data() + lastElement_.size();
  for (int k = 0; attributes[k]; ++k) {
    for (const char* c = attributes[k];; ++c, ++at) {
      if (at == end || *at != *c) return false;
      if (*c == 0) break;
    }
    ++at;
  }
  return at == end;
}

const EpubBuilder::ElementFacts& EpubBuilder::FactsOf(std::string_view name, std::string_view local,
                                                      const XML_Char** attributes) {
  if (SameAsLast(name, attributes)) return lastFacts_;
  lastFactsValid_ = false;
  ElementFacts& facts = lastFacts_;
  const char* classes = FindAttribute(attributes, "class");
  facts.declaredMark = NoteMarkOfType(FindAttribute(attributes, kOpsType.data()));
  if (facts.declaredMark == NoteMark::None)
    facts.declaredMark = NoteMarkOfRole(FindAttribute(attributes, "role"));
  facts.classMark = ClassMarkOf(classes);
  facts.style = &StyleOf(name);
  facts.css = styles_.StyleOf(local, classes, FindAttribute(attributes, "style"));
  facts.hiddenAttribute = FindAttribute(attributes, "hidden") != nullptr;
  lastElement_.assign(name).push_back('\0');
  for (int k = 0; attributes[k] && lastElement_.size() <= kMaxRemembered; ++k)
    lastElement_.append(attributes[k]).push_back('\0');
  lastFactsValid_ = lastElement_.size() <= kMaxRemembered;
  return facts;
}

void EpubBuilder::StartElement(std::string_view name, const XML_Char** attributes) {
  std::string_view local = LocalPart(name);
  if (local == "link") {
    styles_.Link(path_, attributes);
    lastFactsValid_ = false;
  }
  if (hiddenDepth_ > 0) {
    ++hiddenDepth_;
    if (local == "style") styles_.StartStyleElement(attributes, hiddenDepth_);
    return;
  }
  const ElementFacts& facts = FactsOf(name, local, attributes);
  const char* id = FindAttribute(attributes, "id");
  NoteMark declaredMark = facts.declaredMark;
  NoteMark classMark = facts.classMark;
  const ElementStyle& style = *facts.style;
  int roles = style.flags;
  bool link = roles & RoleLink;
  bool paragraphs = IsBlock(roles) && !(roles & (RoleTitle | RoleContent));
  // The notes pass reads as notes the targets of marks that the main pass took for notes.
  bool taken = id && pass_ == Pass::Notes && (paragraphs || !IsBlock(roles)) &&
               inferred_.Taken(path_, id);
  bool note = declaredMark == NoteMark::Note || (paragraphs && classMark == NoteMark::Note) || taken;
  bool notes = declaredMark == NoteMark::Notes || (!link && classMark == NoteMark::Notes);
  bool inNote = noteDepth_ > 0 || note || notes;
  bool shown = pass_ == Pass::Main ? !inNote : inNote;
  const CssStyle& css = facts.css;
  // What the book hides from its flow may still be a note, shown when its mark is clicked.
  if ((style.flags & kHidden) || facts.hiddenAttribute ||
      (css.Says(CssProperty::Hidden, 1) && !inNote) || (pass_ == Pass::Main && inNote)) {
    if (pass_ == Pass::Main && inNote) noteItems_.insert(item_);
    hiddenDepth_ = 1;
    if (local == "style") styles_.StartStyleElement(attributes, hiddenDepth_);
    return;
  }
  // A note an inline anchor starts lasts to the end of its paragraph.
  if (taken && !IsBlock(roles) && noteDepth_ == 0) noteDepth_ = OpenInParagraph();
  if (noteDepth_ > 0 || note || notes) ++noteDepth_;
  // Made in its place: a copy of a record just written field by field would wait on the stores.
  Open& entry = open_.emplace_back(Open{&style, false, -1, 1});
  if (local.size() == 2 && local[1] >= '1' && local[1] <= '6') entry.level = local[1] - '0';
  if (shown) {
    // A section the CSS starts begins before the element's anchor, which leads to its text.
    bool inContent = contentDepth_ > 0 || (roles & RoleContent);
    if (inContent && IsBlock(roles) && css.Says(CssProperty::BreakBefore, 1)) {
      CloseParagraph();
      paragraphs_.AppendEmpty();
      // So does the anchor of a member that starts with it.
      auto member = tables_.anchors.find(Wide(path_));
      if (pass_ == Pass::Main && member != tables_.anchors.end() &&
          member->second == tables_.paragraphs.Count() - 1)
        member->second = tables_.paragraphs.Count();
    }
    if (id) {
      if (roles & kBlock) CloseParagraph();
      tables_.anchors[Wide(path_ + "#" + id)] = tables_.paragraphs.Count();
      if (pass_ == Pass::Main && (paragraphs || !IsBlock(roles))) BeginTarget(id, paragraphs);
    }
    if ((roles & RoleTitle) && inferred_.Pending()) inferred_.HeadingMet();
    if (pass_ == Pass::Notes) {
      // A list item in a list of notes is a note of its own, numbered like one.
      bool single = note || (noteDepth_ > 1 && (roles & kListItem));
      if (noteDepth_ == 1 || single) StartNote(single);
    }
  }
  if (roles & RoleContent) ++contentDepth_;
  entry.pushed = Push();
  if (roles & RoleFormatting) ApplyStyle(style, format_);
  if (entry.pushed) ApplyCss(css, roles);
  if (roles & RoleHeading) format_.flags |= kParaHeading;
  if (roles & kList) {
    lists_.push_back({local == "ol", 1});
    entry.list = static_cast<int>(lists_.size()) - 1;
  }
  entry.breakAfter = IsBlock(roles) && css.Says(CssProperty::BreakAfter, 1);
  if (!shown || contentDepth_ == 0) return;
  if (roles & RoleEmptyBefore) {
    CloseParagraph();
    paragraphs_.AppendEmpty();
  }
  if (roles & kBlock) CloseParagraph();
  if (roles & RoleTitle) titleStart_ = tables_.paragraphs.Count();
  if ((roles & kListItem) && !lists_.empty() && pass_ == Pass::Main) {
    OpenParagraph();
    List& list = lists_.back();
    std::u16string mark = list.ordered ? Wide(std::to_string(list.next++)) + u". " : u"\u2022 ";
    paragraphs_.AppendText(mark, format_.attr);
  }
  if (roles & kLineBreak) CloseParagraph();
  bool inSup = open_.size() >= 2 && open_[open_.size() - 2].style == supStyle_;
  if (link)
    Link(attributes, declaredMark == NoteMark::Reference || classMark == NoteMark::Reference || inSup);
  // A link whose text is a superscript is a note's mark too.
  if (&style == supStyle_ && open_.size() >= 2 && (open_[open_.size() - 2].style->flags & RoleLink))
    NoteReferredTo(linkTarget_);
  if (roles & RoleImage) Image(attributes);
}

// The book's CSS over the table's style: bold and italic for every element, the paragraph's
// alignment, indent and margins for those that make paragraphs, margins counted from the
// enclosing element's as the table's own are replaced.
void EpubBuilder::ApplyCss(const CssStyle& css, int roles) {
  ElementStyle own;
  own.bold = static_cast<std::uint8_t>(css.Get(CssProperty::Bold));
  own.italic = static_cast<std::uint8_t>(css.Get(CssProperty::Italic));
  if (IsBlock(roles)) own.align = static_cast<std::uint8_t>(css.Get(CssProperty::Align));
  ApplyStyle(own, format_);
  if (!IsBlock(roles)) return;
  const FormattingState& outer = saved_.back();
  if (int indent = css.Get(CssProperty::TextIndent); indent != kInherit) format_.firstIndent = indent;
  if (int left = css.Get(CssProperty::MarginLeft); left != kInherit)
    format_.leftIndent = outer.leftIndent + left;
  if (int right = css.Get(CssProperty::MarginRight); right != kInherit)
    format_.rightIndent = outer.rightIndent + right;
}

// Books without epub:type name their notes only by the marks that lead to them: an element
// that such a mark named earlier in the book may be a note. It is read into the text, and taken
// back out when it ends and proves one.
void EpubBuilder::NoteReferredTo(const std::string& target) {
  if (pass_ == Pass::Main) inferred_.MarkLeadsTo(target);
}

void EpubBuilder::BeginTarget(const char* id, bool paragraphs) {
  if (paragraphs_.IsOpen() || titleStart_ >= 0 || !inferred_.IsTarget(path_, id)) return;
  // The element itself, already open; an inline anchor's paragraph is the block it opens.
  std::size_t depth = open_.size();
  if (!paragraphs) {
    int inParagraph = OpenInParagraph();
    if (inParagraph == 0) return;
    depth -= static_cast<std::size_t>(inParagraph) - 1;
    if (open_[depth - 1].style->flags & (RoleTitle | RoleContent)) return;
  }
  inferred_.Begin(path_, id, depth, XML_GetCurrentByteIndex(parser_),
                  {paragraphs_.Here(), coverPending_, lists_.size(), lists_.empty() ? 0 : lists_.back().next});
}

void EpubBuilder::TakeBack(const EpubInferredNotes::Start& start) {
  CloseParagraph();
  paragraphs_.Rewind(start.paragraphs);
  coverPending_ = start.coverPending;
  if (!lists_.empty() && lists_.size() == start.lists) lists_.back().next = start.listNext;
  noteItems_.insert(item_);
}

// The elements open from the innermost that makes paragraphs on, 0 when none does.
int EpubBuilder::OpenInParagraph() const {
  for (std::size_t k = open_.size(); k-- > 0;)
    if (IsBlock(open_[k].style->flags)) return static_cast<int>(open_.size() - k);
  return 0;
}

// A note starts a paragraph of its number, so that the pop-up of one note ends at the next.
void EpubBuilder::StartNote(bool numbered) {
  CloseParagraph();
  if (!numbered) return;
  bool pushed = Push();
  ApplyStyle(FindStyle(u">notenumber", StyleSet::Xhtml), format_);
  format_.flags |= kParaHeading;
  OpenParagraph();
  paragraphs_.AppendText(Wide(std::to_string(++noteNumber_)), format_.attr);
  CloseParagraph();
  if (pushed) Pop();
  ApplyStyle(FindStyle(u">note", StyleSet::Xhtml), format_);
}

void EpubBuilder::EndElement() {
  if (hiddenDepth_ > 0) {
    styles_.EndHidden(hiddenDepth_);
    lastFactsValid_ = false;  // a style element may have ended
    --hiddenDepth_;
    return;
  }
  if (open_.empty()) return;
  Open entry = open_.back();
  open_.pop_back();
  int roles = entry.style->flags;
  bool shown = pass_ == Pass::Main || noteDepth_ > 0;
  if (shown && contentDepth_ > 0) {
    if (roles & kBlock) CloseParagraph();
    if (roles & RoleLink) {
      paragraphs_.EndLink();
      linkTarget_.clear();
    }
    if ((roles & RoleTitle) && titleStart_ >= 0) {
      CloseParagraph();
      int count = tables_.paragraphs.Count() - titleStart_;
      if (count > 0 && pass_ == Pass::Main) headings_.push_back({entry.level, titleStart_, count});
      titleStart_ = -1;
    }
    if (roles & RoleSpaceAfter) paragraphs_.MarkSpace();
    if ((roles & RoleEmptyAfter) || entry.breakAfter) {
      CloseParagraph();
      paragraphs_.AppendEmpty();
    }
  }
  if (entry.pushed) Pop();
  if (entry.list >= 0 && !lists_.empty()) lists_.pop_back();
  if ((roles & RoleContent) && contentDepth_ > 0) --contentDepth_;
  if (noteDepth_ > 0) --noteDepth_;
  // Only the main pass has targets open.
  if (inferred_.Pending())
    if (const EpubInferredNotes::Start* start = inferred_.End(open_.size() + 1, XML_GetCurrentByteIndex(parser_)))
      TakeBack(*start);
}

void EpubBuilder::Text(std::string_view text) {
  if (hiddenDepth_ > 0) styles_.Text(text);
  if (hiddenDepth_ > 0 || contentDepth_ == 0) return;
  if (pass_ == Pass::Notes && noteDepth_ == 0) return;
  if (!paragraphs_.IsOpen()) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; }))
      return;
    OpenParagraph();
  }
  runs_.ParagraphText(text);
}

void EpubBuilder::OpenParagraph() {
  if (paragraphs_.IsOpen()) return;
  coverPending_ = false;
  paragraphs_.Open();
}

void EpubBuilder::CloseParagraph() {
  if (paragraphs_.IsOpen()) paragraphs_.Close();
}

void EpubBuilder::Link(const XML_Char** attributes, bool noteref) {
  const char* href = FindAttribute(attributes, "href");
  if (!href) return;
  std::string fragment;
  std::string target = ResolveHref(path_, href, &fragment);
  // Links out of the book are inert.
  if (target.empty()) return;
  ApplyStyle(FindStyle(noteref ? u">noteref" : u">link", StyleSet::Xhtml), format_);
  OpenParagraph();
  std::string anchor = "#" + target + (fragment.empty() ? "" : "#" + fragment);
  paragraphs_.StartLink(tables_.pool.Add(Wide(anchor)));
  linkTarget_ = fragment.empty() ? std::string() : anchor.substr(1);
  if (noteref) NoteReferredTo(linkTarget_);
}

void EpubBuilder::Image(const XML_Char** attributes) {
  const char* src = FindAttribute(attributes, "src");
  if (!src) src = FindAttribute(attributes, kXlinkHref.data());
  if (!src) src = FindAttribute(attributes, "href");
  if (!src) return;
  std::u16string name = Wide(ResolveHref(path_, src, nullptr));
  if (name.empty()) return;
  if (paragraphs_.IsOpen() && paragraphs_.Runs() > 0) {
    paragraphs_.AppendPictureRun(name);
    return;
  }
  CloseParagraph();
  // The cover shown first is not shown again by a cover page that holds nothing else.
  if (coverPending_ && name == cover_) {
    coverPending_ = false;
    return;
  }
  coverPending_ = false;
  paragraphs_.AppendPicture(name);
}

void EpubBuilder::AppendStyled(std::string_view styleName, std::u16string_view text) {
  bool pushed = Push();
  const ElementStyle& style = FindStyle(Wide(styleName), StyleSet::Xhtml);
  ApplyStyle(style, format_);
  if (style.flags & RoleHeading) format_.flags |= kParaHeading;
  OpenParagraph();
  paragraphs_.AppendText(text, format_.attr);
  CloseParagraph();
  if (pushed) Pop();
}

bool EpubBuilder::Push() {
  if (saved_.size() >= kMaxSaved) return false;
  saved_.push_back(format_);
  return true;
}

void EpubBuilder::Pop() {
  if (saved_.empty()) return;
  format_ = saved_.back();
  saved_.pop_back();
}

}  // namespace tovin
